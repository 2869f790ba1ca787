// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "qtcompat.h"

#include <QIconEngine>

class IconLoader;

/*
 * A themed icon drawn by an IconLoader: it holds only the name and the
 * loader, so it follows every theme and palette change of the loader.
 *
 * It always answers the requested size exactly, draws the theme's "unknown"
 * icon for a name that resolves to nothing (while still reporting isNull()),
 * and a transparent picture for an empty name.
 */
class IconEngine : public QIconEngine {
public:
    IconEngine(const QString &iconName, IconLoader *loader);
    ~IconEngine() override;

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) LUMORA_ICON_ENGINE_HOOKED;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) LUMORA_ICON_ENGINE_QUERY;
    QString iconName() LUMORA_ICON_ENGINE_QUERY;
    bool isNull() LUMORA_ICON_ENGINE_HOOKED;

    // Serialised like Qt's own theme icons, so a stored icon comes back as a
    // plain theme icon of the same name.
    QString key() const override;
    bool read(QDataStream &in) override;
    bool write(QDataStream &out) const override;
    QIconEngine *clone() const override;
    void virtual_hook(int id, void *data) override;

private:
    IconEngine(const IconEngine &other) = default;

    QString m_iconName;
    IconLoader *m_loader;
};

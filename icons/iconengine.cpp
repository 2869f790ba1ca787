// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "iconengine.h"

#include "iconloader.h"
#include "qtcompat.h"

#include <QDataStream>
#include <QPaintDevice>
#include <QPainter>

// Answers a QIcon's requests for a themed icon by handing the stored name to an IconLoader, which
// resolves, renders and caches. Painting and both pixmap calls end in IconLoader::pixmap(), which
// takes sizes in device pixels, while the null check goes through iconName() to the loader's name
// resolution. The engine does not own the loader, which must be non-null and outlive the engine
// and its clones.
IconEngine::IconEngine(const QString &iconName, IconLoader *loader)
    : m_iconName(iconName)
    , m_loader(loader)
{
}

IconEngine::~IconEngine() = default;

void IconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    Q_UNUSED(state)
    const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : qreal(1);
    // A 16x16 rect at ratio 2 asks the loader for 32x32 pixels, which drawPixmap() fits back into
    // the 16x16 rect.
    const QPixmap pixmap = m_loader->pixmap(m_iconName, rect.size() * scale, scale, mode);
    painter->drawPixmap(rect, pixmap);
}

QSize IconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    return size;
}

QPixmap IconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1);
}

QPixmap IconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) LUMORA_ICON_ENGINE_CONST
{
    Q_UNUSED(state)
    scale = qMax(qreal(1), scale);
    return m_loader->pixmap(m_iconName, Lumora::QtCompat::iconDeviceSize(size, scale), scale, mode);
}

QList<QSize> IconEngine::availableSizes(QIcon::Mode, QIcon::State) LUMORA_ICON_ENGINE_CONST
{
    // Every size is available; the empty list tells QIcon::fromTheme(name,
    // fallback) to use the fallback.
    if (isNull())
        return {};
    return { QSize(16, 16), QSize(22, 22), QSize(32, 32), QSize(48, 48), QSize(64, 64), QSize(128, 128),
        QSize(256, 256) };
}

QString IconEngine::iconName() LUMORA_ICON_ENGINE_CONST
{
    // Empty when nothing resolves, which isNull() relies on; the "unknown" icon that the loader's
    // pixmap() falls back to is not reported here.
    return m_loader->resolvedName(m_iconName);
}

bool IconEngine::isNull() LUMORA_ICON_ENGINE_CONST
{
    return iconName().isEmpty();
}

QString IconEngine::key() const
{
    return QStringLiteral("QIconLoaderEngine");
}

bool IconEngine::read(QDataStream &in)
{
    in >> m_iconName;
    return in.status() == QDataStream::Ok;
}

bool IconEngine::write(QDataStream &out) const
{
    out << m_iconName;
    return out.status() == QDataStream::Ok;
}

QIconEngine *IconEngine::clone() const
{
    // The copy uses the same loader; the caller owns the new engine.
    return new IconEngine(*this);
}

void IconEngine::virtual_hook(int id, void *data)
{
    // The id decides what data points to, and results go back through it, so each cast must match
    // its id.
    switch (id) {
    case QIconEngine::IsNullHook:
        *static_cast<bool *>(data) = isNull();
        return;
    case QIconEngine::ScaledPixmapHook: {
        auto *argument = static_cast<QIconEngine::ScaledPixmapArgument *>(data);
        argument->pixmap = scaledPixmap(argument->size, argument->mode, argument->state, argument->scale);
        return;
    }
    default:
        QIconEngine::virtual_hook(id, data);
    }
}

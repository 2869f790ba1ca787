// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QFont>
#include <QPalette>
#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QStyle;
class QToolButton;

// Common widgets drawn in the palette, style and fonts being chosen, before
// they are applied.
class PreviewPane : public QWidget {
    Q_OBJECT

public:
    explicit PreviewPane(QWidget *parent = nullptr);
    ~PreviewPane() override;

    // An empty name means Fusion, as for the settings.
    void setLook(const QString &styleName, const QPalette &palette);
    void setFonts(const QFont &general, const QFont &fixed);
    void setToolButtonStyle(Qt::ToolButtonStyle style);
    void setIcons(const QPixmap &row);

    QString styleName() const { return m_styleName; }

private:
    QWidget *m_sample = nullptr;
    QPlainTextEdit *m_code = nullptr;
    QList<QToolButton *> m_toolButtons;
    QLabel *m_icons = nullptr;
    std::unique_ptr<QStyle> m_style;
    QString m_styleName;
};

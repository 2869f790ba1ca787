// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "widgetrenewal.h"

#include "qtprivate_p.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QStyle>
#include <QTextDocument>
#include <QWidget>

namespace {

// The pictures a dialog button box gives its standard buttons when it makes
// them, where the style wants icons on such buttons.
QStyle::StandardPixmap standardButtonPixmap(QDialogButtonBox::StandardButton button)
{
    switch (button) {
    case QDialogButtonBox::Ok: return QStyle::SP_DialogOkButton;
    case QDialogButtonBox::Save: return QStyle::SP_DialogSaveButton;
    case QDialogButtonBox::Open: return QStyle::SP_DialogOpenButton;
    case QDialogButtonBox::Cancel: return QStyle::SP_DialogCancelButton;
    case QDialogButtonBox::Close: return QStyle::SP_DialogCloseButton;
    case QDialogButtonBox::Apply: return QStyle::SP_DialogApplyButton;
    case QDialogButtonBox::Reset: return QStyle::SP_DialogResetButton;
    case QDialogButtonBox::Help: return QStyle::SP_DialogHelpButton;
    case QDialogButtonBox::Discard: return QStyle::SP_DialogDiscardButton;
    case QDialogButtonBox::Yes: case QDialogButtonBox::YesToAll: return QStyle::SP_DialogYesButton;
    case QDialogButtonBox::No: case QDialogButtonBox::NoToAll: return QStyle::SP_DialogNoButton;
    case QDialogButtonBox::Abort: return QStyle::SP_DialogAbortButton;
    case QDialogButtonBox::Retry: return QStyle::SP_DialogRetryButton;
    case QDialogButtonBox::Ignore: return QStyle::SP_DialogIgnoreButton;
    case QDialogButtonBox::RestoreDefaults: return QStyle::SP_RestoreDefaultsButton;
    case QDialogButtonBox::SaveAll: return QStyle::SP_DialogSaveAllButton;
    default: return QStyle::SP_CustomBase;
    }
}

// After a change of style, the standard buttons get the pictures (or none)
// that the new style gives them.
void renewStandardButtonIcons(QDialogButtonBox *box)
{
    const QStyle *style = box->style();
    const bool withIcons = style->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons, nullptr, box);
    const QList<QAbstractButton *> buttons = box->buttons();
    for (QAbstractButton *button : buttons) {
        const QStyle::StandardPixmap pixmap = standardButtonPixmap(box->standardButton(button));
        if (pixmap != QStyle::SP_CustomBase)
            button->setIcon(withIcons ? style->standardIcon(pixmap, nullptr, box) : QIcon());
    }
}

// A style sheet's palette(...) colors and its fonts are worked out once, when
// the sheet is set: setting it again works them out from the new palette and
// fonts.
void renewStyleSheets(const QWidgetList &widgets)
{
    auto *app = static_cast<QApplication *>(QCoreApplication::instance());
    if (!app->styleSheet().isEmpty())
        app->setStyleSheet(app->styleSheet());
    for (QWidget *widget : widgets) {
        if (!widget->styleSheet().isEmpty())
            widget->setStyleSheet(widget->styleSheet());
    }
}

// Rich text takes the link color of the application palette when it is
// parsed, not when it is drawn: a label whose text has a link is given its
// text again, so that the link is laid out anew in the new color.
void renewLinkColor(QLabel *label)
{
    const QString text = label->text();
    const bool richText = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (!richText || !text.contains(QLatin1String("<a "), Qt::CaseInsensitive))
        return;
    label->clear();
    label->setText(text);
}

} // namespace

void WidgetRenewal::renewAllWidgets() const
{
    const bool linkChanged = QGuiApplication::palette().brush(QPalette::Link) != previousLink;
    const QWidgetList widgets = QApplication::allWidgets();
    renewStyleSheets(widgets);
    for (QWidget *widget : widgets) {
        if (auto *area = qobject_cast<QMdiArea *>(widget)) {
            // The area takes its background from the palette once, when it is made.
            if (area->background() == previousDark)
                area->setBackground(QApplication::palette(area).brush(QPalette::Dark));
        }
        if (auto *box = qobject_cast<QDialogButtonBox *>(widget); box && styleChanged)
            renewStandardButtonIcons(box);
        if (auto *label = qobject_cast<QLabel *>(widget); label && linkChanged)
            renewLinkColor(label);
        if (auto *dock = qobject_cast<QDockWidget *>(widget)) {
            // Likewise a dock widget its title's font.
            static_cast<QDockWidgetPrivate *>(QWidgetPrivate::get(dock))->font = QApplication::font("QDockWidgetTitle");
            dock->updateGeometry();
        }
        QCoreApplication::postEvent(widget, new QEvent(QEvent::ThemeChange));
        widget->update();
    }
}

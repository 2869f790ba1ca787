// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "applicationspage.h"

#include "applications.h"
#include "configkeys.h"
#include "configreaders.h"
#include "keylookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Edits the exceptions for single applications by laying pending choices over the object the file
// holds. A change in a control goes to choose(), which records it under the member that
// currentMember() finds for the name field; memberAfterChoices() replays the choices over
// m_applications, and showEntries() and showMember() fill the list and the controls from the
// result. The name field, not the list's current item, decides which application is edited.
// m_showing is set while code fills the widgets, so that their signals are not taken for choices
// of the user.
const QString colorSchemeKey = QStringLiteral("theme.colorScheme");
const QString fontSizeKey = QStringLiteral("theme.font.size");
const QString styleKey = QStringLiteral("theme.style");
const QString iconThemeKey = QStringLiteral("theme.iconTheme");

// object with the value at path, or without it when value is undefined;
// objects left empty go, as ConfigEdit::ConfigEditor::unsetValue leaves them.
QJsonObject withValue(QJsonObject object, const QStringList &path, const QJsonValue &value)
{
    const QString &name = path.first();
    if (path.size() == 1) {
        if (value.isUndefined())
            object.remove(name);
        else
            object.insert(name, value);
        return object;
    }
    // QJsonObject hands out copies, so the changed inner object has to be put back at each level.
    // Removing theme.font.size from {"theme": {"font": {"size": 12}}} empties font, then theme,
    // and gives {}. A value on the way that is no object counts as an empty one and is replaced
    // once something is set below it. path must hold at least one name.
    const QJsonObject inner = withValue(object.value(name).toObject(), path.mid(1), value);
    if (inner.isEmpty())
        object.remove(name);
    else
        object.insert(name, inner);
    return object;
}

} // namespace

// The three lists have to be filled before this runs: their items are copied into the combo boxes
// once, and later changes to the lists do not reach them.
ApplicationsPage::ApplicationsPage(
    QListWidget *colorSchemes, QListWidget *styles, QListWidget *iconThemes, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("applications"));
    m_list->setAccessibleName(tr("Applications"));
    m_list->setAccessibleDescription(
        tr("The applications with settings of their own, and those running with Lumora now"));
    auto *listLabel = new QLabel(tr("Applications:"));
    listLabel->setBuddy(m_list);
    layout->addWidget(listLabel);
    layout->addWidget(m_list, 1);

    // A button on a row of its own, at the left.
    auto addButton
        = [layout](const QString &text, const QString &name, const QString &accessibleName, const QString &toolTip) {
              auto *button = new QPushButton(text);
              button->setObjectName(name);
              button->setAccessibleName(accessibleName);
              button->setToolTip(toolTip);
              auto *row = new QHBoxLayout;
              row->addWidget(button);
              row->addStretch();
              layout->addLayout(row);
              return button;
          };
    QPushButton *findButton = addButton(tr("Find Running Applications"), QStringLiteral("findRunning"),
        tr("Find running applications"), tr("List the applications that run with Lumora now"));
    connect(findButton, &QPushButton::clicked, this, &ApplicationsPage::findRunning);

    auto *form = new QFormLayout;
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("applicationName"));
    m_name->setAccessibleName(tr("Application name"));
    m_name->setPlaceholderText(tr("Desktop file, application or program name"));
    m_name->setToolTip(tr("The application's desktop file name, application name or program name, in any case"));
    // textEdited comes from typing only, not from setText(), so choosing an entry in the list does
    // not lead back here.
    connect(m_name, &QLineEdit::textEdited, this, [this] {
        const QString member = currentMember();
        QListWidgetItem *found = nullptr;
        for (int i = 0; i < m_list->count() && !found; ++i) {
            if (m_list->item(i)->data(Qt::UserRole).toString().compare(member, Qt::CaseInsensitive) == 0)
                found = m_list->item(i);
        }
        // A null item clears the list's selection when no entry has the name. Without the flag,
        // currentItemChanged would replace the text being typed with the entry's own spelling.
        m_showing = true;
        m_list->setCurrentItem(found);
        m_showing = false;
        showMember();
    });
    auto *nameLabel = new QLabel(tr("Name:"));
    nameLabel->setBuddy(m_name);
    form->addRow(nameLabel, m_name);

    m_leaveAlone = new QCheckBox(tr("Leave this application alone"));
    m_leaveAlone->setObjectName(QStringLiteral("leaveAlone"));
    m_leaveAlone->setToolTip(tr("The application gets Qt's own platform theme and style, from its next start"));
    connect(m_leaveAlone, &QCheckBox::toggled, this, [this](bool on) {
        choose(Lumora::leaveAloneKey, on ? QJsonValue(true) : QJsonValue(QJsonValue::Undefined));
        enableSettings();
    });
    form->addRow(m_leaveAlone);

    const QString asOthers = tr("As for every application");
    // Each combo box offers what the window's list offers, after an item for
    // the common setting.
    auto choicesOf = [this, form, &asOthers](const QString &key, QListWidget *list) {
        auto *combo = new QComboBox;
        combo->setObjectName(QLatin1String("applications.") + key);
        combo->addItem(asOthers);
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem *item = list->item(i);
            combo->addItem(item->icon(), item->text(), item->data(Qt::UserRole).toString());
            combo->setItemData(combo->count() - 1, item->toolTip(), Qt::ToolTipRole);
        }
        // activated is emitted for the user's choice only, not for setCurrentIndex() in
        // showMember(). Index 0 is the common setting, which is expressed by removing the key from
        // the member.
        connect(combo, &QComboBox::activated, this, [this, combo, key](int index) {
            choose(key, index == 0 ? QJsonValue(QJsonValue::Undefined) : QJsonValue(combo->itemData(index).toString()));
        });
        const Lumora::ConfigKey *configKey = ConfigEdit::findKey(key);
        combo->setAccessibleName(QString::fromUtf8(configKey->label));
        combo->setToolTip(configKey->fullDescription());
        auto *label = new QLabel(QString::fromUtf8(configKey->label) + QLatin1Char(':'));
        label->setBuddy(combo);
        form->addRow(label, combo);
        return combo;
    };
    m_colorScheme = choicesOf(colorSchemeKey, colorSchemes);
    // The items carry the list's icons; at the combo box's default size they would be scaled down.
    m_colorScheme->setIconSize(colorSchemes->iconSize());

    const Lumora::ConfigKey *sizeKey = ConfigEdit::findKey(fontSizeKey);
    m_fontSize = new QSpinBox;
    m_fontSize->setObjectName(QLatin1String("applications.") + fontSizeKey);
    // The value below the key's least stands for the common size.
    m_fontSize->setRange(sizeKey->minimum - 1, sizeKey->maximum);
    m_fontSize->setSpecialValueText(asOthers);
    m_fontSize->setAccessibleName(QString::fromUtf8(sizeKey->label));
    m_fontSize->setToolTip(sizeKey->fullDescription());
    // valueChanged also follows setValue() in showMember(); choose() ignores it then because
    // m_showing is set. If the key's least were 6, the range would start at 5: 5 shows as the
    // common size and removes the key, 6 is stored as 6.
    connect(m_fontSize, &QSpinBox::valueChanged, this, [this](int size) {
        choose(fontSizeKey, size == m_fontSize->minimum() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(size));
    });
    auto *sizeLabel = new QLabel(QString::fromUtf8(sizeKey->label) + QLatin1Char(':'));
    sizeLabel->setBuddy(m_fontSize);
    form->addRow(sizeLabel, m_fontSize);

    m_style = choicesOf(styleKey, styles);
    m_iconTheme = choicesOf(iconThemeKey, iconThemes);
    layout->addLayout(form);

    m_removeButton = addButton(tr("Remove Exception"), QStringLiteral("removeException"), tr("Remove exception"),
        tr("The application gets the settings every application gets"));
    connect(m_removeButton, &QPushButton::clicked, this, &ApplicationsPage::removeMember);

    // The item is null when the list loses its current entry; the name field then keeps its text.
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (m_showing || !item)
            return;
        m_name->setText(item->data(Qt::UserRole).toString());
        showMember();
    });
    // Last, because it sets the state of the controls created above.
    showMember();
}

void ApplicationsPage::showEvent(QShowEvent *event)
{
    // Asked on the first showing only: the bus is asked with a wait.
    if (!m_searched)
        findRunning();
    QWidget::showEvent(event);
}

void ApplicationsPage::findRunning()
{
    m_searched = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    m_running = ConfigEdit::runningApplications(bus);
    showEntries();
}

void ApplicationsPage::showFile(const QJsonObject &applications)
{
    // The new object has to be in place before dropWritten(), which compares the choices' outcome
    // with it, and the list is built from what then remains.
    m_applications = applications;
    dropWritten();
    showEntries();
}

void ApplicationsPage::clear()
{
    // choicesChanged is not emitted here or in showFile(), only where the user makes or removes a
    // choice.
    m_choices.clear();
    showEntries();
}

QString ApplicationsPage::currentMember() const
{
    // Members that exist only as pending choices count too, so a name typed in another case finds
    // them instead of starting a second member.
    QStringList members = m_applications.keys();
    for (const Choice &choice : m_choices)
        members.append(choice.member);
    // As Lumora matches them: the member written as the name, else one
    // written in another case; else the name as typed.
    const QString name = m_name->text().trimmed();
    const QString member = Lumora::memberNaming(members, name);
    return member.isEmpty() ? name : member;
}

QJsonObject ApplicationsPage::memberAfterChoices(const QString &member) const
{
    // Choices apply in the order they were made. An empty key drops everything up to that point,
    // so with a removal followed by theme.style, the member holds only the new style and none of
    // the file's older settings.
    QJsonObject object = m_applications.value(member).toObject();
    for (const Choice &choice : m_choices) {
        if (choice.member != member)
            continue;
        if (choice.key.isEmpty())
            object = QJsonObject();
        else
            object = withValue(object, choice.key.split(QLatin1Char('.')), choice.value);
    }
    return object;
}

void ApplicationsPage::choose(const QString &key, const QJsonValue &value)
{
    const QString member = currentMember();
    // Ends here while showMember() fills the controls, and when no application is named, as there
    // is no member to hold the value.
    if (m_showing || member.isEmpty())
        return;
    // The latest choice of a key stands for those before it.
    m_choices.removeIf([&](const Choice &choice) { return choice.member == member && choice.key == key; });
    m_choices.append({ member, key, value });
    // Putting a control back to what the file holds leaves nothing pending: the outcome equals the
    // file again and the choices for the member go.
    dropWritten();
    showEntries();
    Q_EMIT choicesChanged();
}

void ApplicationsPage::removeMember()
{
    // Found before the choices go, since currentMember() also searches them. A member known only
    // from choices is gone once these are forgotten; one in the file needs a choice with an empty
    // key to remove it on writing.
    const QString member = currentMember();
    m_choices.removeIf([&](const Choice &choice) { return choice.member == member; });
    if (m_applications.contains(member))
        m_choices.append({ member, QString(), QJsonValue(QJsonValue::Undefined) });
    showEntries();
    Q_EMIT choicesChanged();
}

void ApplicationsPage::dropWritten()
{
    // Names are collected first because memberAfterChoices() reads m_choices, which must stay
    // whole during the loop. A member's choices go together, once its entire outcome matches the
    // file. If the file holds "editor": {} and its removal is pending, both sides compare as
    // empty, but the member is still there, so the removal stays.
    QStringList done;
    for (const Choice &choice : std::as_const(m_choices)) {
        const QJsonObject after = memberAfterChoices(choice.member);
        // A member written empty is removed by choices that leave it empty.
        if (after == m_applications.value(choice.member).toObject()
            && (!after.isEmpty() || !m_applications.contains(choice.member)))
            done.append(choice.member);
    }
    m_choices.removeIf([&done](const Choice &choice) { return done.contains(choice.member); });
}

void ApplicationsPage::showEntries()
{
    struct Entry {
        QString name;
        QJsonObject member;
        QStringList runningAs;
    };
    QList<Entry> entries;
    QStringList names = m_applications.keys();
    for (const Choice &choice : std::as_const(m_choices)) {
        if (!names.contains(choice.member))
            names.append(choice.member);
    }
    for (const QString &name : std::as_const(names)) {
        const QJsonObject member = memberAfterChoices(name);
        const bool untouched = std::none_of(
            m_choices.cbegin(), m_choices.cend(), [&name](const Choice &choice) { return choice.member == name; });
        // An empty outcome with choices pending means the member will be removed, so it gets no
        // entry here; one that the file itself holds empty is still listed. A removed member can
        // come back below if its application is running.
        if (!member.isEmpty() || (untouched && m_applications.contains(name)))
            entries.append({ name, member, {} });
    }
    // A running application under the member in force for it, else under
    // the name it would best be given.
    for (const ConfigEdit::RunningApplication &application : std::as_const(m_running)) {
        const QString preferred = application.preferredName();
        if (preferred.isEmpty())
            continue;
        auto entry = std::find_if(entries.begin(), entries.end(),
            [&application](const Entry &candidate) { return candidate.name == application.member; });
        if (entry == entries.end())
            entry = std::find_if(entries.begin(), entries.end(), [&preferred](const Entry &candidate) {
                return candidate.name.compare(preferred, Qt::CaseInsensitive) == 0;
            });
        if (entry == entries.end()) {
            entries.append({ preferred, {}, {} });
            // append() may move the list's storage, so the iterator is taken anew.
            entry = entries.end() - 1;
        }
        // Several running instances with the same name give one mention.
        if (!entry->runningAs.contains(preferred))
            entry->runningAs.append(preferred);
    }

    const QString current = currentMember();
    // clear() and setCurrentItem() change the current item; the flag keeps the name field as it
    // is. It is a plain bool that showMember() resets at its end, so it has to be off again before
    // that is called.
    m_showing = true;
    m_list->clear();
    for (const Entry &entry : std::as_const(entries)) {
        QStringList state;
        if (entry.member.value(Lumora::leaveAloneKey).toBool())
            state << tr("left alone");
        else if (!entry.member.isEmpty())
            state << tr("settings of its own");
        for (const QString &name : entry.runningAs)
            state << (name == entry.name ? tr("running") : tr("running as %1").arg(name));
        // An entry "editor" with settings, running under another name, reads "editor (settings of
        // its own, running as org.example.editor)". The bare name is kept in Qt::UserRole, which
        // the lookups use. Passing both strings to one arg() call keeps a "%2" within a name from
        // being replaced.
        auto *item
            = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(entry.name, state.join(QLatin1String(", "))), m_list);
        item->setData(Qt::UserRole, entry.name);
        if (entry.name == current)
            m_list->setCurrentItem(item);
    }
    m_showing = false;
    // With nothing named yet, the first entry is taken. m_showing is off, so the
    // currentItemChanged handler fills the name field and calls showMember() itself.
    if (current.isEmpty() && m_list->count() > 0) {
        m_list->setCurrentRow(0);
        return;
    }
    showMember();
}

void ApplicationsPage::enableSettings()
{
    // An application left alone takes none of Lumora's settings.
    const bool enabled = !currentMember().isEmpty() && !m_leaveAlone->isChecked();
    // The casts give the braced list a single element type, which the loop needs.
    for (QWidget *control : { static_cast<QWidget *>(m_colorScheme), static_cast<QWidget *>(m_fontSize),
             static_cast<QWidget *>(m_style), static_cast<QWidget *>(m_iconTheme) })
        control->setEnabled(enabled);
}

void ApplicationsPage::showMember()
{
    const QString name = currentMember();
    const QJsonObject member = memberAfterChoices(name);
    m_showing = true;
    m_leaveAlone->setEnabled(!name.isEmpty());
    // Goes by the outcome of the choices, so the button is disabled as soon as a removal is
    // pending.
    m_removeButton->setEnabled(!member.isEmpty());
    m_leaveAlone->setChecked(member.value(Lumora::leaveAloneKey).toBool());
    // Reads the check box, so it has to follow setChecked().
    enableSettings();
    for (const auto &[combo, key] : { std::pair { m_colorScheme, colorSchemeKey }, std::pair { m_style, styleKey },
             std::pair { m_iconTheme, iconThemeKey } }) {
        const QJsonValue value = valueAtPath(member, key);
        int index = 0;
        // The search starts at 1 because item 0 is the common setting, which also stands for a
        // value that is missing or no string.
        for (int i = 1; i < combo->count() && value.isString() && index == 0; ++i) {
            if (combo->itemData(i).toString() == value.toString())
                index = i;
        }
        if (index == 0 && value.isString()) {
            // Shows a value the file names but the lists lack, rather than passing it off as the
            // common setting. The item stays in the combo box, so the next search finds it and
            // adds no second one.
            combo->addItem(tr("%1 (not installed)").arg(value.toString()), value.toString());
            index = combo->count() - 1;
        }
        combo->setCurrentIndex(index);
    }
    const QJsonValue size = valueAtPath(member, fontSizeKey);
    // Anything but a number shows as the minimum, the text for the common size.
    m_fontSize->setValue(size.isDouble() ? size.toInt() : m_fontSize->minimum());
    m_showing = false;
}

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "settingswindow.h"

#include "applications.h"
#include "applicationspage.h"
#include "atomicwrite.h"
#include "available.h"
#include "catalog.h"
#include "checker.h"
#include "configlocation.h"
#include "configmanager.h"
#include "configreaders.h"
#include "configwatcher.h"
#include "editedfilewatcher.h"
#include "editfile.h"
#include "filelimits.h"
#include "jsonoutline.h"
#include "keylookup.h"
#include "previewpane.h"
#include "regularfile.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

using Lumora::ConfigKey;

namespace {

// Finds a key of the table by its dotted name. The name must be in the table: the assertion checks
// this in debug builds only. Bindings and lambdas keep the address of the result, so it has to be
// the table's own entry and not a copy.
const ConfigKey &keyNamed(const char *name)
{
    const ConfigKey *key = ConfigEdit::findKey(QLatin1String(name));
    Q_ASSERT(key);
    return *key;
}

QString keyName(const ConfigKey &key)
{
    return QString::fromLatin1(key.key);
}

// The value as lumoractl set takes it on its command line.
QString commandLineText(const QJsonValue &value)
{
    // apply() passes its choices through this text to literalFor(), so they meet the same checks
    // as text typed by hand: true becomes "true" and 11 becomes "11". Numbers are taken to be
    // whole, as toInteger() gives 0 for a fraction.
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isDouble())
        return QString::number(value.toInteger());
    return value.toString();
}

// The member at a dotted key in a scanned document, if written there.
const ConfigEdit::JsonNode *nodeAt(const ConfigEdit::JsonNode &root, const QString &key)
{
    // Goes down one object for each part: "theme.font.size" passes through theme and font to size.
    // The result is null as soon as a part is missing or the value on the way is not an object. It
    // points into root's tree and is valid only as long as root is.
    const ConfigEdit::JsonNode *node = &root;
    const QStringList parts = key.split(QLatin1Char('.'));
    for (const QString &part : parts) {
        if (node->kind != ConfigEdit::JsonNode::Kind::Object)
            return nullptr;
        const ConfigEdit::JsonMember *member = node->member(part);
        if (!member)
            return nullptr;
        node = &member->value;
    }
    return node;
}

// Each key's value as written in text, and the "applications" object: their bytes.
QMap<QString, QByteArray> writtenValues(const QByteArray &text)
{
    // Empty text and text that does not scan both give an empty map, just like a file with no
    // known key in it. revert() therefore asks m_parses separately before it writes.
    QMap<QString, QByteArray> values;
    ConfigEdit::JsonNode root;
    ConfigEdit::JsonSyntaxError error;
    if (text.trimmed().isEmpty() || !ConfigEdit::scanJson(text, &root, &error))
        return values;
    for (const ConfigKey &key : Lumora::configKeys()) {
        // begin and end are byte offsets into text, with end just past the value: 10 and 14 cut
        // out the four bytes of true. Taking bytes rather than parsed values keeps the spelling
        // and spacing inside a value for revert().
        if (const ConfigEdit::JsonNode *node = nodeAt(root, keyName(key)))
            values.insert(keyName(key), text.mid(node->begin, node->end - node->begin));
    }
    if (const ConfigEdit::JsonNode *node = nodeAt(root, Lumora::applicationsKey))
        values.insert(Lumora::applicationsKey, text.mid(node->begin, node->end - node->begin));
    return values;
}

// Gives each label, check box and group title a mnemonic letter that no
// other control in reach has: the first letter of its text that is free.
void assignMnemonics(QWidget *page, QString &taken)
{
    // Text that already has an ampersand stays as it is, and its letter is not added to taken.
    // Otherwise the first free letter or digit is marked: with "cisfbdparo" taken, "Size:" passes
    // over s and i and becomes "Si&ze:". Text with no free letter gets no mnemonic. Both passes
    // below share taken, so a letter given in the first is not given again in the second.
    auto pick = [&taken](const QString &text) {
        if (text.contains(QLatin1Char('&')))
            return text;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar letter = text.at(i).toLower();
            if (letter.isLetterOrNumber() && !taken.contains(letter)) {
                taken += letter;
                return text.left(i) + QLatin1Char('&') + text.mid(i);
            }
        }
        return text;
    };
    // Labels and check boxes of their own first, the boxes of a group of
    // flags with the letters left.
    const QList<QWidget *> widgets = page->findChildren<QWidget *>();
    for (const bool inGroup : { false, true }) {
        for (QWidget *widget : widgets) {
            // Only a label with a buddy can use a mnemonic, as the shortcut moves the focus to
            // that buddy.
            if (auto *label = qobject_cast<QLabel *>(widget); label && label->buddy() && !inGroup)
                label->setText(pick(label->text()));
            else if (auto *check = qobject_cast<QCheckBox *>(widget);
                     check && inGroup == bool(qobject_cast<QGroupBox *>(check->parentWidget())))
                check->setText(pick(check->text()));
        }
    }
}

// Turns a tab title into the page's accessible name: "A&pplications" becomes "Applications".
QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// Whether path names the file that the session's ConfigWatcher watches: the
// one this process's settings record comes from.
bool isSessionFile(const QString &path)
{
    // The paths are compared as absolute text, without following symbolic links. Two names of one
    // file therefore count as different, and the window then watches its path with an
    // EditedFileWatcher. An empty configPath matches no path.
    const QString sessionFile = configManager()->configPath;
    return !sessionFile.isEmpty() && QFileInfo(sessionFile).absoluteFilePath() == QFileInfo(path).absoluteFilePath();
}

} // namespace

// Sets up the round trip of a value. value() answers with the pending choice, else what the file
// holds, else the default; showValues() hands that to the controls through m_bindings; a control
// reports the user's choice to choose(), which puts it in m_pending and refreshes the preview.
// Nothing reaches the file before writeEdits(), which apply() and revert() share. The order here
// matters: the pages fill m_bindings, and the preview, the applications page and the buttons have
// to exist before showValues() uses them.
SettingsWindow::SettingsWindow(const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_path(path)
{
    setWindowTitle(tr("Lumora Settings"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("lumora-settings")));
    // Edits of the file are followed from before the first read, so that
    // none falls between. The session's watcher, which the platform theme
    // uses too when it runs under Lumora, watches only the session's file.
    if (isSessionFile(m_path))
        connect(ConfigWatcher::instance(), &ConfigWatcher::configChanged, this, &SettingsWindow::reload);
    else
        connect(new EditedFileWatcher(m_path, this), &EditedFileWatcher::changed, this, &SettingsWindow::reload);
    readFile();
    // The raw bytes are kept, not the parsed values, so that revert() can put back each value as
    // it was spelled. Later reads change m_content and leave this copy alone.
    m_opened = m_content;

    auto *layout = new QVBoxLayout(this);
    auto *problemRow = new QHBoxLayout;
    m_problem = new QLabel;
    m_problem->setObjectName(QStringLiteral("problem"));
    m_problem->setWordWrap(true);
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_problem->setAccessibleName(tr("Problem with the file"));
    m_problem->hide();
    problemRow->addWidget(m_problem, 1);
    m_openButton = new QPushButton(tr("&Open in Editor"));
    m_openButton->setObjectName(QStringLiteral("openInEditor"));
    m_openButton->setAccessibleName(tr("Open in Editor"));
    m_openButton->hide();
    connect(m_openButton, &QPushButton::clicked, this, &SettingsWindow::openInEditor);
    problemRow->addWidget(m_openButton);
    layout->addLayout(problemRow);

    auto *columns = new QHBoxLayout;
    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->setAccessibleName(tr("Pages"));
    // The applications page has to come after the color, icon and style pages:
    // createApplicationsPage() searches m_pages for the lists of two of them and takes
    // m_iconThemes from the third.
    const struct {
        QString title;
        QWidget *(SettingsWindow::*create)();
    } pages[] = {
        { tr("&Colors"), &SettingsWindow::createColorsPage },
        { tr("&Icons"), &SettingsWindow::createIconsPage },
        { tr("&Style"), &SettingsWindow::createStylePage },
        { tr("&Fonts"), &SettingsWindow::createFontsPage },
        { tr("&Behaviour"), &SettingsWindow::createBehaviourPage },
        { tr("&Dialogs"), &SettingsWindow::createDialogsPage },
        { tr("A&pplications"), &SettingsWindow::createApplicationsPage },
    };
    for (const auto &page : pages) {
        QWidget *widget = (this->*page.create)();
        widget->setAccessibleName(withoutMnemonic(page.title));
        m_pages->addTab(widget, page.title);
    }
    columns->addWidget(m_pages, 3);
    m_preview = new PreviewPane;
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setAccessibleName(tr("Preview"));
    columns->addWidget(m_preview, 2);
    layout->addLayout(columns, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_applyButton = new QPushButton(tr("&Apply"));
    m_applyButton->setObjectName(QStringLiteral("apply"));
    m_applyButton->setAccessibleName(tr("Apply"));
    m_applyButton->setToolTip(tr("Write the choices to %1; every running application follows").arg(m_path));
    connect(m_applyButton, &QPushButton::clicked, this, &SettingsWindow::apply);
    buttons->addWidget(m_applyButton);
    m_revertButton = new QPushButton(tr("&Revert"));
    m_revertButton->setObjectName(QStringLiteral("revert"));
    m_revertButton->setAccessibleName(tr("Revert"));
    m_revertButton->setToolTip(tr("Return to the settings the file held when this window opened"));
    connect(m_revertButton, &QPushButton::clicked, this, &SettingsWindow::revert);
    buttons->addWidget(m_revertButton);
    layout->addLayout(buttons);

    // Mnemonics: the page tabs and the buttons first, then each page's own.
    for (int i = 0; i < m_pages->count(); ++i) {
        // These are the letters marked in the seven tab titles, then those of Apply, Revert and
        // Open in Editor; a new tab or button has to add its own. Each page starts from the same
        // string, because only one page shows at a time and two pages may use the same letter.
        QString taken = QStringLiteral("cisfbdparo");
        assignMnemonics(m_pages->widget(i), taken);
    }

    showValues();
    if (!m_parses)
        setProblem(problem(), true);
}

QString SettingsWindow::problem() const
{
    // For a file that does not parse, the checker runs over the raw bytes and its first error is
    // the answer; diagnostics that are not errors are passed over.
    if (!m_parses) {
        ConfigEdit::Checker checker(m_content);
        const QList<ConfigEdit::Diagnostic> diagnostics = checker.run();
        for (const ConfigEdit::Diagnostic &diagnostic : diagnostics) {
            if (diagnostic.error)
                return checker.format(m_path, diagnostic).trimmed();
        }
    }
    // Otherwise the answer is the message on display, such as a failed write. isHidden() is asked
    // rather than isVisible(), as a label in a window not shown yet is neither visible nor hidden.
    return m_problem->isHidden() ? QString() : m_problem->text();
}

bool SettingsWindow::readFile()
{
    // Two results are kept from the path. The editable content decides whether the file parses and
    // fills m_file; the raw bytes go to m_content even when it does not, for the checker and for
    // revert(). If the bytes can't be had, m_content is empty.
    const ConfigEdit::EditableFile file = ConfigEdit::readEditable(m_path);
    const QString target = ConfigEdit::resolveLinks(m_path);
    const auto bytes = Lumora::readRegularFile(target, Lumora::configFileLimit.bytes());
    m_content = bytes.value_or(QByteArray());
    m_parses = file.content.has_value();
    // A failed read empties m_file instead of keeping the last good object, so the controls do not
    // show values the file no longer gives.
    m_file = m_parses ? QJsonDocument::fromJson(*file.content).object() : QJsonObject();
    return m_parses;
}

void SettingsWindow::reload()
{
    readFile();
    // Choices that the file now holds are no longer pending.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        const QJsonValue written = valueAtPath(m_file, it.key());
        // With a size of 11 pending, a file that now says 11 drops the choice, while one that says
        // 12 leaves it pending, and value() still prefers the 11. erase() returns the next
        // position, so the iterator is stepped only for entries that stay.
        it = written == it.value() ? m_pending.erase(it) : std::next(it);
    }
    showValues();
    if (!m_parses)
        setProblem(problem(), true);
    else
        setProblem(QString(), false);
    // Sent last, when the controls and the message already match the file.
    Q_EMIT fileReloaded();
}

QJsonValue SettingsWindow::value(const QString &name) const
{
    // Presence is asked for, not content, so a pending empty string, as "None" gives, still wins
    // over what the file holds.
    if (m_pending.contains(name))
        return m_pending.value(name);
    const ConfigKey *key = ConfigEdit::findKey(name);
    const QJsonValue written = valueAtPath(m_file, name);
    // A written value that the key table does not find usable is treated as absent: the default is
    // shown, and the file keeps its text until that key is edited. A name that is neither pending
    // nor in the table gives a null value.
    if (key && Lumora::keyVerdict(*key, written) == ValueVerdict::Usable)
        return written;
    return key ? Lumora::defaultValue(*key) : QJsonValue();
}

void SettingsWindow::choose(const QString &key, const QJsonValue &chosen)
{
    // Setting a control from showValues() makes it emit the same signals as the user's hand.
    // Without this test, values merely shown, defaults among them, would become pending and be
    // written at the next Apply.
    if (m_showing)
        return;
    m_pending.insert(key, chosen);
    updatePreview();
    updateApplyButton();
}

void SettingsWindow::updateApplyButton()
{
    // Choices wait in two places, m_pending for the keys and the applications page for its own,
    // and either is enough to enable the button.
    m_applyButton->setEnabled(!m_pending.isEmpty() || !m_applications->choices().isEmpty());
}

void SettingsWindow::showValues()
{
    m_showing = true;
    for (const Binding &binding : std::as_const(m_bindings))
        binding.show(value(keyName(*binding.key)));
    m_showing = false;
    // The applications page has no binding; it takes its whole object from the file. Its signal
    // leads to updateApplyButton() and not to choose(), so it does not need the m_showing guard.
    m_applications->showFile(m_file.value(Lumora::applicationsKey).toObject());
    updatePreview();
    updateApplyButton();
}

void SettingsWindow::updatePreview()
{
    const QString scheme = expandHomePath(value(QStringLiteral("theme.colorScheme")).toString());
    const QPalette palette = Catalog::schemePalette(scheme);
    m_preview->setLook(value(QStringLiteral("theme.style")).toString(), palette);
    auto fontOf = [this](const QString &prefix) {
        QFont font(value(prefix + QLatin1String(".family")).toString());
        // QFont does not accept a point size of zero or less, hence the floor of 1.
        font.setPointSize(qMax(1, value(prefix + QLatin1String(".size")).toInt()));
        // A weight of 0 leaves the font's own weight. Others are held to the range QFont::Weight
        // allows, 1 to 1000: 400 stays, and 1200 becomes 1000.
        const int weight = value(prefix + QLatin1String(".weight")).toInt();
        if (weight > 0)
            font.setWeight(QFont::Weight(qBound(1, weight, 1000)));
        return font;
    };
    m_preview->setFonts(fontOf(QStringLiteral("theme.font")), fontOf(QStringLiteral("theme.fontFixed")));
    m_preview->setToolButtonStyle(Qt::ToolButtonStyle(value(QStringLiteral("misc.toolButtonStyle")).toInt()));
    const int iconSize = 22;
    m_preview->setIcons(
        Catalog::iconSamples(value(QStringLiteral("theme.iconTheme")).toString(), palette, scheme, iconSize));
    updateIconRows();
}

void SettingsWindow::updateIconRows()
{
    const QString scheme = expandHomePath(value(QStringLiteral("theme.colorScheme")).toString());
    // updatePreview() calls this after every choice, but the samples of all the themes depend only
    // on the color scheme, so they are drawn again just when it changes. The "drawn" property
    // serves the first call: an empty scheme would equal an m_iconRowsScheme not set yet, and the
    // rows would stay without icons.
    if (!m_iconThemes || (scheme == m_iconRowsScheme && m_iconThemes->property("drawn").toBool()))
        return;
    m_iconRowsScheme = scheme;
    m_iconThemes->setProperty("drawn", true);
    const QPalette palette = Catalog::schemePalette(scheme);
    for (int i = 0; i < m_iconThemes->count(); ++i) {
        QListWidgetItem *item = m_iconThemes->item(i);
        const QString theme = item->data(Qt::UserRole).toString();
        item->setIcon(theme.isEmpty() ? QIcon() : QIcon(Catalog::iconSamples(theme, palette, scheme, 22)));
    }
}

void SettingsWindow::bind(const char *key, std::function<void(const QJsonValue &)> show)
{
    m_bindings.append({ &keyNamed(key), std::move(show) });
}

QLabel *SettingsWindow::labelFor(const ConfigKey &key, QWidget *control)
{
    auto *label = new QLabel(QString::fromUtf8(key.label) + QLatin1Char(':'));
    // The buddy is what lets assignMnemonics() mark a letter in this label. The control takes the
    // label's text as its accessible name too, so callers that shorten the label afterwards leave
    // the full name on the control.
    label->setBuddy(control);
    control->setAccessibleName(QString::fromUtf8(key.label));
    control->setAccessibleDescription(key.fullDescription());
    control->setToolTip(key.fullDescription());
    return label;
}

// Makes the list for a key whose value is text, with the connection that records a choice and the
// binding that shows one. The lambdas keep name as a bare pointer, so it has to be a string
// literal or otherwise outlive the list; a temporary from qPrintable() would not do.
QListWidget *SettingsWindow::bindList(const char *name, const QString &noneText, const QStringList &values)
{
    const ConfigKey &key = keyNamed(name);
    auto *list = new QListWidget;
    if (!noneText.isEmpty())
        new QListWidgetItem(noneText, list);
    for (const QString &value : values)
        new QListWidgetItem(value, list);
    // The UserRole data is the value for the file, the item's text just what is shown, so a page
    // may rename its rows freely. Only the first row can stand for the empty value, and only if
    // noneText is given.
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setData(Qt::UserRole, i == 0 && !noneText.isEmpty() ? QString() : list->item(i)->text());
    list->setObjectName(QString::fromLatin1(name));
    list->setAccessibleName(QString::fromUtf8(key.label));
    list->setAccessibleDescription(key.fullDescription());
    connect(list, &QListWidget::currentItemChanged, this, [this, list, name](QListWidgetItem *item) {
        if (item)
            choose(QLatin1String(name), item->data(Qt::UserRole).toString());
        list->scrollToItem(item);
    });
    bind(name, [list, name](const QJsonValue &value) {
        // The style key has two rules of its own: an empty value selects Fusion, since its list
        // has no row for "none", and names match without regard to case, so "fusion" finds the row
        // "Fusion".
        QString text = value.toString();
        if (text.isEmpty() && qstrcmp(name, "theme.style") == 0)
            text = QStringLiteral("Fusion");
        for (int i = 0; i < list->count(); ++i) {
            const QString itemValue = list->item(i)->data(Qt::UserRole).toString();
            if (itemValue == text
                || (qstrcmp(name, "theme.style") == 0 && itemValue.compare(text, Qt::CaseInsensitive) == 0)) {
                list->setCurrentRow(i);
                return;
            }
        }
        // A value that no row holds gets a row of its own. The list can then show what the file
        // really says, and the user can come back to it after trying another.
        auto *item = new QListWidgetItem(tr("%1 (not installed)").arg(text), list);
        item->setData(Qt::UserRole, text);
        list->setCurrentItem(item);
    });
    return list;
}

QWidget *SettingsWindow::bindControl(const ConfigKey &key)
{
    const QString name = keyName(key);
    QWidget *control = nullptr;
    // Picks the control by the kind of key. Flags are tested before value labels, since a flags
    // key lists its values by label as well and a combo box would let only one of them be chosen.
    // A text key without labels matches no case and fails the assertion below; such keys go
    // through bindList() or bindChoices().
    if (key.type == ConfigKey::Type::Bool) {
        auto *check = new QCheckBox(QString::fromUtf8(key.label));
        connect(check, &QCheckBox::toggled, this, [this, name](bool on) { choose(name, on); });
        m_bindings.append({ &key, [check](const QJsonValue &value) { check->setChecked(value.toBool()); } });
        control = check;
    } else if (key.type == ConfigKey::Type::Int && key.flags) {
        auto *group = new QGroupBox(QString::fromUtf8(key.label));
        auto *column = new QVBoxLayout(group);
        QList<std::pair<QCheckBox *, int>> boxes;
        for (const ConfigKey::ValueLabel &flag : key.valueLabelList()) {
            auto *check = new QCheckBox(flag.label);
            check->setAccessibleName(flag.label);
            check->setToolTip(key.fullDescription());
            column->addWidget(check);
            boxes.append({ check, flag.value.toInt() });
        }
        for (const auto &[check, bit] : boxes) {
            // Any box that changes builds the whole number again from all of them: with flags 1, 2
            // and 4 and the first and last checked, the choice is 5. While a binding sets the
            // boxes one by one, the half-finished sums are dropped by choose().
            connect(check, &QCheckBox::toggled, this, [this, name, boxes] {
                int sum = 0;
                for (const auto &[box, flag] : boxes)
                    sum |= box->isChecked() ? flag : 0;
                choose(name, sum);
            });
        }
        m_bindings.append({ &key, [boxes](const QJsonValue &value) {
                               // The reverse of the sum above: 5 checks the boxes of 1 and 4 and
                               // clears that of 2.
                               for (const auto &[box, flag] : boxes)
                                   box->setChecked(value.toInt() & flag);
                           } });
        group->setAccessibleName(QString::fromUtf8(key.label));
        control = group;
    } else if (key.valueLabels) {
        auto *combo = new QComboBox;
        for (const ConfigKey::ValueLabel &entry : key.valueLabelList())
            combo->addItem(entry.label, entry.value);
        // activated() comes only from the user, not from setCurrentIndex(), so showing a value
        // records nothing. key is captured by reference and has to be the table's entry, which
        // outlives this call.
        connect(combo, &QComboBox::activated, this, [this, combo, &key, name](int index) {
            const QString chosen = combo->itemData(index).toString();
            // The item data is text for both types, so an integer key has its choice turned back
            // into a number before it is stored.
            choose(name, key.type == ConfigKey::Type::Int ? QJsonValue(chosen.toInt()) : QJsonValue(chosen));
        });
        m_bindings.append({ &key, [combo](const QJsonValue &value) {
                               // Numbers are looked up by their text, as the item data holds it: 2
                               // searches for "2". A value without a label is added under its own
                               // text, so that the box does not show a different one.
                               const QString text
                                   = value.isDouble() ? QString::number(value.toInt()) : value.toString();
                               int index = combo->findData(text);
                               if (index < 0) {
                                   combo->addItem(text, text);
                                   index = combo->count() - 1;
                               }
                               combo->setCurrentIndex(index);
                           } });
        control = combo;
    } else if (key.type == ConfigKey::Type::Int) {
        auto *spin = new QSpinBox;
        // The range is set before the signal is connected, because a minimum above 0 moves the
        // value of the new spin box and would otherwise reach choose().
        spin->setRange(key.hasRange() ? key.minimum : 0, key.maximum);
        connect(spin, &QSpinBox::valueChanged, this, [this, name](int number) { choose(name, number); });
        m_bindings.append({ &key, [spin](const QJsonValue &value) { spin->setValue(value.toInt()); } });
        control = spin;
    }
    Q_ASSERT(control);
    control->setObjectName(name);
    // The other controls get their name, description and tool tip from labelFor(), which the
    // caller uses for the label beside them. Check boxes and groups carry their own title and take
    // no such label, so they are completed here.
    if (!qobject_cast<QCheckBox *>(control) && !qobject_cast<QGroupBox *>(control))
        return control;
    control->setAccessibleName(QString::fromUtf8(key.label));
    control->setAccessibleDescription(key.fullDescription());
    control->setToolTip(key.fullDescription());
    return control;
}

QWidget *SettingsWindow::createColorsPage()
{
    QListWidget *list
        = bindList("theme.colorScheme", tr("None (Qt's own colors)"), ConfigEdit::Available::colorSchemeFiles());
    list->setIconSize(Catalog::swatches(QPalette(), 16).size());
    // Each file by the name it gives itself, with its colors.
    for (int i = 1; i < list->count(); ++i) {
        // The loop starts at 1 because row 0 is the entry for no scheme. Only the icon, text and
        // tool tip change; the path stays in UserRole, where the choice and the binding look for
        // it.
        QListWidgetItem *item = list->item(i);
        const QString file = item->data(Qt::UserRole).toString();
        item->setIcon(QIcon(Catalog::swatches(Catalog::schemePalette(file), 16)));
        item->setText(Catalog::schemeName(file));
        item->setToolTip(file);
    }
    QVBoxLayout *layout = nullptr;
    QWidget *page = listPage(list, &layout);
    auto *other = new QPushButton(tr("Other File..."));
    other->setObjectName(QStringLiteral("otherSchemeFile"));
    other->setAccessibleName(tr("Other color scheme file"));
    connect(other, &QPushButton::clicked, this, [this, list] {
        const QString file = QFileDialog::getOpenFileName(
            this, tr("Color Scheme File"), QString(), tr("Color schemes (*.colors);;All files (*)"));
        if (file.isEmpty())
            return;
        auto *item = new QListWidgetItem(
            QIcon(Catalog::swatches(Catalog::schemePalette(file), 16)), Catalog::schemeName(file), list);
        // The path has to be on the item before it becomes current: setCurrentItem() emits
        // currentItemChanged, and the handler from bindList() reads UserRole to record the choice.
        item->setData(Qt::UserRole, file);
        item->setToolTip(file);
        list->setCurrentItem(item);
    });
    auto *row = new QHBoxLayout;
    row->addWidget(other);
    row->addStretch();
    layout->addLayout(row);

    auto *form = new QFormLayout;
    const ConfigKey &appearance = keyNamed("theme.appearance");
    QWidget *combo = bindControl(appearance);
    form->addRow(labelFor(appearance, combo), combo);
    const QString sameScheme = tr("Same as the color scheme");
    for (const auto &[name, emptyText] :
        { std::pair { "theme.colorSchemeLight", sameScheme }, std::pair { "theme.colorSchemeDark", sameScheme },
            std::pair { "theme.colorSchemeHighContrast", tr("None (the light or dark one)") } }) {
        // The variants copy the rows of the main list, so they are made after the loop above has
        // given those their names and swatches.
        QComboBox *variant = bindChoicesOf(name, emptyText, list);
        variant->setIconSize(list->iconSize());
        form->addRow(labelFor(keyNamed(name), variant), variant);
    }

    const ConfigKey &accentKey = keyNamed("theme.accentColor");
    QComboBox *accent = bindChoices(
        accentKey, { { tr("The scheme's own colors"), QString() }, { tr("The desktop's accent"), QStringLiteral("auto") } });
    auto *pick = new QPushButton(tr("Other Color..."));
    pick->setObjectName(QStringLiteral("otherAccentColor"));
    pick->setAccessibleName(tr("Other accent color"));
    connect(pick, &QPushButton::clicked, this, [this, accent] {
        const QColor color = QColorDialog::getColor(QColor(accent->currentData().toString()), this, tr("Accent Color"));
        if (!color.isValid())
            return;
        // name() gives the form #rrggbb, so pure red is "#ff0000". A color picked a second time
        // finds its entry instead of adding another.
        const QString name = color.name();
        if (accent->findData(name) < 0)
            accent->addItem(name, name);
        accent->setCurrentIndex(accent->findData(name));
        // setCurrentIndex() does not emit activated(), so the choice has to be recorded by hand.
        choose(QStringLiteral("theme.accentColor"), name);
    });
    auto *accentRow = new QHBoxLayout;
    accentRow->addWidget(accent, 1);
    accentRow->addWidget(pick);
    form->addRow(labelFor(accentKey, accent), accentRow);
    layout->addLayout(form);
    return page;
}

// Makes a combo box for a text key from pairs of shown text and value; an empty value stands for
// the choice of setting nothing in particular. The caller adds the label, and may add further
// items, as the lookups go by item data and not by position.
QComboBox *SettingsWindow::bindChoices(const ConfigKey &key, const QList<std::pair<QString, QString>> &choices)
{
    auto *combo = new QComboBox;
    const QString name = keyName(key);
    combo->setObjectName(name);
    for (const auto &[text, value] : choices)
        combo->addItem(text, value);
    connect(combo, &QComboBox::activated, this,
        [this, combo, name](int index) { choose(name, combo->itemData(index).toString()); });
    m_bindings.append({ &key, [combo](const QJsonValue &value) {
                           int index = combo->findData(value.toString());
                           // A value from the file that is not among the choices is added as it
                           // is, so that it can be shown and chosen again.
                           if (index < 0) {
                               combo->addItem(value.toString(), value.toString());
                               index = combo->count() - 1;
                           }
                           combo->setCurrentIndex(index);
                       } });
    return combo;
}

QComboBox *SettingsWindow::bindChoicesOf(const char *key, const QString &emptyText, QListWidget *list)
{
    QComboBox *combo = bindChoices(keyNamed(key), { { emptyText, QString() } });
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem *item = list->item(i);
        const QString value = item->data(Qt::UserRole).toString();
        // The list's own empty row is left out, because emptyText has already taken that place
        // with words that suit this key.
        if (value.isEmpty())
            continue;
        combo->addItem(item->icon(), item->text(), value);
        combo->setItemData(combo->count() - 1, item->toolTip(), Qt::ToolTipRole);
    }
    return combo;
}

QWidget *SettingsWindow::listPage(QListWidget *list, QVBoxLayout **layout)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    // The key is found again from the object name, which bindList() set to the key's name. A list
    // made any other way needs such a name before it comes here.
    column->addWidget(labelFor(*ConfigEdit::findKey(list->objectName()), list));
    column->addWidget(list, 1);
    if (layout)
        *layout = column;
    return page;
}

QWidget *SettingsWindow::createIconsPage()
{
    m_iconThemes = bindList("theme.iconTheme", tr("None"), ConfigEdit::Available::iconThemes());
    const int size = 22;
    // Room for one row of samples, each with a quarter of its size as a gap: 22 + 22 / 4 is 27
    // pixels an icon in whole numbers, so six icons would take 162.
    m_iconThemes->setIconSize(QSize(Catalog::sampleIconNames().size() * (size + size / 4), size));
    QVBoxLayout *layout = nullptr;
    QWidget *page = listPage(m_iconThemes, &layout);

    auto *form = new QFormLayout;
    for (const char *name : { "theme.iconThemeLight", "theme.iconThemeDark" }) {
        QComboBox *variant = bindChoicesOf(name, tr("Same as the icon theme"), m_iconThemes);
        form->addRow(labelFor(keyNamed(name), variant), variant);
    }
    const QString sessionChoice = tr("As the session says");
    const ConfigKey &cursorThemeKey = keyNamed("theme.cursorTheme");
    QList<std::pair<QString, QString>> cursorThemes { { sessionChoice, QString() } };
    const QStringList installed = ConfigEdit::Available::cursorThemes();
    for (const QString &theme : installed)
        cursorThemes.append({ theme, theme });
    QComboBox *cursorTheme = bindChoices(cursorThemeKey, cursorThemes);
    form->addRow(labelFor(cursorThemeKey, cursorTheme), cursorTheme);
    const ConfigKey &cursorSizeKey = keyNamed("theme.cursorSize");
    // The cast counts on the cursor size being an integer key without flags or value labels; with
    // either, bindControl() would make another control and this would be null.
    auto *cursorSize = qobject_cast<QSpinBox *>(bindControl(cursorSizeKey));
    // QSpinBox shows this text in place of its lowest value, which so reads as a choice and not as
    // a size.
    cursorSize->setSpecialValueText(sessionChoice);
    form->addRow(labelFor(cursorSizeKey, cursorSize), cursorSize);
    layout->addLayout(form);
    return page;
}

QWidget *SettingsWindow::createStylePage()
{
    QVBoxLayout *layout = nullptr;
    // No text for an empty row is given: every row is a style, and the binding turns an empty
    // value into Fusion.
    QWidget *page = listPage(bindList("theme.style", QString(), ConfigEdit::Available::widgetStyles()), &layout);

    const ConfigKey &quick = keyNamed("theme.quickStyle");
    QList<std::pair<QString, QString>> quickChoices { { tr("As Qt chooses"), QString() } };
    const QStringList quickStyles = Catalog::quickStyles();
    for (const QString &style : quickStyles)
        quickChoices.append({ style, style });
    QComboBox *combo = bindChoices(quick, quickChoices);
    auto *form = new QFormLayout;
    form->addRow(labelFor(quick, combo), combo);
    layout->addLayout(form);
    return page;
}

QWidget *SettingsWindow::createFontsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    for (const char *prefix : { "theme.font", "theme.fontFixed" }) {
        // The temporary string behind qPrintable() lasts to the end of this statement. That is
        // enough here, as keyNamed() reads the name and returns the table's entry without keeping
        // the text.
        const ConfigKey &familyKey = keyNamed(qPrintable(QLatin1String(prefix) + QLatin1String(".family")));
        auto *group = new QGroupBox(QString::fromUtf8(familyKey.label));
        auto *form = new QFormLayout(group);
        auto *family = new QFontComboBox;
        family->setObjectName(keyName(familyKey));
        if (qstrcmp(prefix, "theme.fontFixed") == 0)
            family->setFontFilters(QFontComboBox::MonospacedFonts);
        const QString familyName = keyName(familyKey);
        connect(family, &QFontComboBox::currentFontChanged, this,
            [this, familyName](const QFont &font) { choose(familyName, font.family()); });
        m_bindings.append({ &familyKey, [family](const QJsonValue &value) {
                               const QString name = value.toString();
                               // A family that is not listed is added first, since findText()
                               // would give -1 and clear the box. In the fixed-width box this also
                               // lets the file name a font that the filter leaves out.
                               if (family->findText(name) < 0)
                                   family->addItem(name);
                               family->setCurrentIndex(family->findText(name));
                           } });
        auto *familyLabel = labelFor(familyKey, family);
        // The group's title already has the key's label, so the short word is enough here. The box
        // keeps the full label as its accessible name from labelFor().
        familyLabel->setText(tr("Family:"));
        form->addRow(familyLabel, family);
        for (const char *part : { ".size", ".weight" }) {
            const ConfigKey &key = keyNamed(qPrintable(QLatin1String(prefix) + QLatin1String(part)));
            QWidget *control = bindControl(key);
            QLabel *label = labelFor(key, control);
            label->setText(qstrcmp(part, ".size") == 0 ? tr("Size:") : tr("Weight:"));
            form->addRow(label, control);
        }
        layout->addWidget(group);
    }
    layout->addStretch();
    return page;
}

QWidget *SettingsWindow::createBehaviourPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    // Every hint of the key table, as the key table names and describes it.
    for (const ConfigKey &key : Lumora::configKeys()) {
        // The dialog theme is a "misc." key too, but has a page of its own. A second control here
        // would bind the same key twice. It is told by the field it fills, not by its name.
        if (!QLatin1String(key.key).startsWith(QLatin1String("misc."))
            || key.field == ConfigKey::Field(&ConfigManager::dialogTheme))
            continue;
        QWidget *control = bindControl(key);
        // These carry their own text and take the full width of the form; the rest need a label
        // beside them.
        if (qobject_cast<QCheckBox *>(control) || qobject_cast<QGroupBox *>(control))
            form->addRow(control);
        else
            form->addRow(labelFor(key, control), control);
    }
    return page;
}

QWidget *SettingsWindow::createDialogsPage()
{
    return listPage(bindList("misc.dialogTheme", tr("Qt's own dialogs"), ConfigEdit::Available::dialogThemes()));
}

QWidget *SettingsWindow::createApplicationsPage()
{
    // The lists are found by the object names that bindList() gave them, which are the names of
    // their keys.
    m_applications = new ApplicationsPage(m_pages->findChild<QListWidget *>(QStringLiteral("theme.colorScheme")),
        m_pages->findChild<QListWidget *>(QStringLiteral("theme.style")), m_iconThemes);
    connect(m_applications, &ApplicationsPage::choicesChanged, this, &SettingsWindow::updateApplyButton);
    return m_applications;
}

void SettingsWindow::setProblem(const QString &text, bool canOpen)
{
    m_problem->setText(text);
    m_problem->setVisible(!text.isEmpty());
    // The button is offered for a file that has to be mended by hand. For a refused value or a
    // failed write the callers pass false, and only the message shows. Empty text hides both.
    m_openButton->setVisible(!text.isEmpty() && canOpen);
}

bool SettingsWindow::writeEdits(const QList<ConfigEdit::KeyEdit> &edits)
{
    // The file is read anew instead of using m_content, so that the edits go into what it holds at
    // this moment. The same content goes to writeEdited() beside the result.
    const ConfigEdit::EditableFile before = ConfigEdit::readEditable(m_path);
    if (!before.content) {
        // If the file does not parse, reload() has already put up the checker's message with the
        // button. If it parses by now, reload() has cleared the message, and the reason from the
        // read above is shown instead.
        reload();
        if (m_parses)
            setProblem(before.problem, false);
        return false;
    }
    QString failure;
    // failure serves both steps: editedText() fills it when it returns nothing, and otherwise the
    // answer of writeEdited() replaces it, empty when the write went well. After a failure the
    // pending choices are kept, so the user can apply them again.
    const std::optional<QByteArray> after = ConfigEdit::editedText(*before.content, edits, &failure);
    if (after)
        failure = ConfigEdit::writeEdited(m_path, *before.content, *after);
    if (!failure.isEmpty()) {
        setProblem(tr("%1: %2; not changed").arg(m_path, failure), false);
        return false;
    }
    // The choices are dropped before showValues(), as value() would prefer them to what has just
    // been read back from the file. When the watcher reports this write later, reload() finds no
    // choice of it left to settle.
    m_pending.clear();
    m_applications->clear();
    readFile();
    setProblem(QString(), false);
    showValues();
    return true;
}

bool SettingsWindow::apply()
{
    QList<ConfigEdit::KeyEdit> edits;
    QString refused;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        // Every choice is turned into its literal before anything is written, so one refused value
        // leaves the file as it was and all choices pending. The keys in m_pending have to be in
        // the table, since the result of findKey() is used directly.
        const std::optional<QByteArray> literal
            = ConfigEdit::literalFor(*ConfigEdit::findKey(it.key()), commandLineText(it.value()), &refused);
        if (!literal) {
            setProblem(refused, false);
            return false;
        }
        edits.append({ it.key().split(QLatin1Char('.')), *literal });
    }
    const QList<ApplicationsPage::Choice> choices = m_applications->choices();
    for (const ApplicationsPage::Choice &choice : choices) {
        // The member is added as one part and only the key is split, so a dot in an application's
        // name does not break the path. For the member "editor" and the key "theme.style" the
        // parts after the first are editor, theme and style; with an empty key the path ends at
        // the member.
        QStringList path { Lumora::applicationsKey, choice.member };
        if (!choice.key.isEmpty())
            path += choice.key.split(QLatin1Char('.'));
        // There are three cases. A value for a key of the table is checked like the choices above;
        // another value, such as one for a whole member, is written as plain JSON; an undefined
        // value leaves the literal empty, the form revert() uses for a key the opened file did not
        // have.
        std::optional<QByteArray> literal;
        if (const ConfigKey *key = ConfigEdit::findKey(choice.key); key && !choice.value.isUndefined()) {
            literal = ConfigEdit::literalFor(*key, commandLineText(choice.value), &refused);
            if (!literal) {
                setProblem(refused, false);
                return false;
            }
        } else if (!choice.value.isUndefined()) {
            literal = ConfigEdit::jsonLiteral(choice.value).toUtf8();
        }
        edits.append({ path, literal });
    }
    if (edits.isEmpty())
        return true;
    return writeEdits(edits);
}

bool SettingsWindow::revert()
{
    m_pending.clear();
    m_applications->clear();
    readFile();
    // Only the keys whose bytes differ are edited, so whatever else has been written to the file
    // since the window opened stays. If the opened file had 11 and it now has 12, the edit puts
    // back 11. The "applications" object is compared and restored as one value.
    const QMap<QString, QByteArray> opened = writtenValues(m_opened);
    const QMap<QString, QByteArray> now = writtenValues(m_content);
    QStringList names;
    for (const ConfigKey &key : Lumora::configKeys())
        names.append(keyName(key));
    names.append(Lumora::applicationsKey);
    QList<ConfigEdit::KeyEdit> edits;
    for (const QString &name : std::as_const(names)) {
        if (opened.value(name) == now.value(name) && opened.contains(name) == now.contains(name))
            continue;
        // A key that was not written when the window opened gets no literal, which takes it out
        // again instead of writing its default.
        edits.append(
            { name.split(QLatin1Char('.')), opened.contains(name) ? std::optional(opened.value(name)) : std::nullopt });
    }
    // There is no sound text to edit, so nothing is written. The pending choices are gone all the
    // same, and the controls are set to match.
    if (!m_parses) {
        showValues();
        setProblem(problem(), true);
        return false;
    }
    // The file already holds what it did at the start; only the pending choices had to go, so the
    // controls are shown again without a write.
    if (edits.isEmpty()) {
        showValues();
        return true;
    }
    return writeEdits(edits);
}

void SettingsWindow::openInEditor()
{
    // The user's editor as a program and its arguments, never through a shell.
    const QStringList visual = QProcess::splitCommand(qEnvironmentVariable("VISUAL"));
    // Three ways are tried in turn, each when the one before did not start: VISUAL, the desktop's
    // handler for the file, then EDITOR. A variable that is unset gives an empty list and is
    // passed over. The path is added as the last argument in one piece, so spaces in it need no
    // quotes, while a value like "emacs -nw" is split into program and option.
    if (!visual.isEmpty() && QProcess::startDetached(visual.first(), visual.mid(1) << m_path))
        return;
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(m_path)))
        return;
    const QStringList editor = QProcess::splitCommand(qEnvironmentVariable("EDITOR"));
    if (!editor.isEmpty())
        QProcess::startDetached(editor.first(), editor.mid(1) << m_path);
}

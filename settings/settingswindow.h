// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "configkeys.h"
#include "editfile.h"

#include <QJsonObject>
#include <QMap>
#include <QWidget>

#include <functional>

class ApplicationsPage;
class PreviewPane;
class QLabel;
class QComboBox;
class QListWidget;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

/*
 * The settings window: a page for each part of the look, a preview of the
 * choices, and Apply and Revert, which write the configuration file through
 * the editing code it shares with lumoractl (configedit/: only the values
 * chosen change, atomically).
 *
 * Choices not yet applied are kept apart from what the file holds; an edit
 * of the file made elsewhere shows at once for every setting not chosen here.
 */
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    // path: the configuration file to edit (it need not exist yet).
    explicit SettingsWindow(const QString &path, QWidget *parent = nullptr);

    QString path() const { return m_path; }
    // Chosen but not applied: key to value (the Applications page keeps
    // the choices for single applications).
    QMap<QString, QJsonValue> pendingChanges() const { return m_pending; }
    // What stands in the way of an edit (the file does not parse, cannot be
    // written), as shown; empty when nothing does.
    QString problem() const;

public Q_SLOTS:
    bool apply();
    bool revert();
    // Reads the file again (after an edit elsewhere).
    void reload();
    void openInEditor();

Q_SIGNALS:
    void fileReloaded();

private:
    struct Binding {
        const Lumora::ConfigKey *key;
        std::function<void(const QJsonValue &)> show;
    };

    QWidget *createColorsPage();
    QWidget *createIconsPage();
    QWidget *createStylePage();
    QWidget *createFontsPage();
    QWidget *createBehaviourPage();
    QWidget *createDialogsPage();
    QWidget *createApplicationsPage();

    // A list of values of key (each item holds its value in Qt::UserRole),
    // after an item for the empty value when noneText is given.
    QListWidget *bindList(const char *key, const QString &noneText, const QStringList &values);
    // A list of (text, value) to choose the key's value from; a value the
    // file holds that is not among them is added.
    QComboBox *bindChoices(const Lumora::ConfigKey &key, const QList<std::pair<QString, QString>> &choices);
    // A list of the values the list offers, with their texts and icons,
    // after an item for the empty value.
    QComboBox *bindChoicesOf(const char *key, const QString &emptyText, QListWidget *list);
    // A page of the list under its label; layout receives the page's.
    QWidget *listPage(QListWidget *list, QVBoxLayout **layout = nullptr);
    QWidget *bindControl(const Lumora::ConfigKey &key);
    void bind(const char *key, std::function<void(const QJsonValue &)> show);
    QLabel *labelFor(const Lumora::ConfigKey &key, QWidget *control);

    QJsonValue value(const QString &key) const;
    void choose(const QString &key, const QJsonValue &value);
    void showValues();
    void updatePreview();
    void updateIconRows();
    void updateApplyButton();
    void setProblem(const QString &text, bool canOpen);
    bool writeEdits(const QList<ConfigEdit::KeyEdit> &edits);
    bool readFile();

    QString m_path;
    QByteArray m_opened; // the bytes when the window opened
    QByteArray m_content; // the bytes last read
    QJsonObject m_file; // what they hold
    bool m_parses = true;
    QMap<QString, QJsonValue> m_pending;
    QList<Binding> m_bindings;
    bool m_showing = false;

    QTabWidget *m_pages = nullptr;
    PreviewPane *m_preview = nullptr;
    QListWidget *m_iconThemes = nullptr;
    ApplicationsPage *m_applications = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_openButton = nullptr;
    QPushButton *m_applyButton = nullptr;
    QPushButton *m_revertButton = nullptr;
    QString m_iconRowsScheme;
};

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "runningapplications.h"

#include <QJsonObject>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

/*
 * The exceptions for single applications: the members of the file's
 * "applications" object and the applications running with Lumora, in one
 * list, and for the one chosen (or a name typed) the settings in which it
 * differs from the others.
 *
 * Like the window's other pages it writes nothing itself: its choices wait
 * in choices() until the window applies them, and clear() forgets them.
 */
class ApplicationsPage : public QWidget {
    Q_OBJECT

public:
    // A member to set or remove: key is a key of the key table or
    // "leaveAlone", relative to the member; an empty key stands for the
    // whole member. An undefined value removes.
    struct Choice {
        QString member;
        QString key;
        QJsonValue value;
    };

    // The choices offered are the values (Qt::UserRole) of the window's
    // lists of color schemes, widget styles and icon themes.
    ApplicationsPage(
        QListWidget *colorSchemes, QListWidget *styles, QListWidget *iconThemes, QWidget *parent = nullptr);

    // applications: the file's "applications" object as the file holds it
    // now. Choices it holds already are no longer pending.
    void showFile(const QJsonObject &applications);
    // In the order they were made.
    QList<Choice> choices() const { return m_choices; }
    void clear();

public Q_SLOTS:
    // Asks the session bus again which applications run with Lumora.
    void findRunning();

Q_SIGNALS:
    void choicesChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString currentMember() const;
    // The member as the file will hold it once the choices are written;
    // empty when it will not be there.
    QJsonObject memberAfterChoices(const QString &member) const;
    void choose(const QString &key, const QJsonValue &value);
    void removeMember();
    // Forgets the choices for members whose outcome the file holds already.
    void dropWritten();
    void showEntries();
    void showMember();
    // The settings of the chosen application can be changed: one is chosen,
    // and it is not left alone.
    void enableSettings();

    QJsonObject m_applications;
    QList<Choice> m_choices;
    QList<ConfigEdit::RunningApplication> m_running;
    bool m_searched = false;
    bool m_showing = false;

    QListWidget *m_list = nullptr;
    QLineEdit *m_name = nullptr;
    QCheckBox *m_leaveAlone = nullptr;
    QComboBox *m_colorScheme = nullptr;
    QSpinBox *m_fontSize = nullptr;
    QComboBox *m_style = nullptr;
    QComboBox *m_iconTheme = nullptr;
    QPushButton *m_removeButton = nullptr;
};

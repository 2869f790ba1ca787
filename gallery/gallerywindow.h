// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QMainWindow>

class QLabel;
class QMenu;
class QTabWidget;
class QTreeWidget;

// One window with a sample of every common widget, enabled and disabled,
// so that the effect of a style, palette, font or icon theme shows at a glance.
class GalleryWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit GalleryWindow(QWidget *parent = nullptr);

    // The menu bar's first menu and the item view's context menu, for screenshots.
    QMenu *fileMenu() const { return m_fileMenu; }
    QMenu *contextMenu() const { return m_contextMenu; }
    QTreeWidget *itemView() const { return m_itemView; }
    // The pages on the right: files, notes, documents, Qt Quick, a disabled one.
    QTabWidget *pages() const { return m_pages; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void createActions();
    QWidget *createControls(const QString &title, bool enabled);
    QWidget *createItemViewPage();
    QWidget *createDocumentsPage();
    QWidget *createQuickPage();
    void createDetailsDock();
    void updateActivationHint();

    QMenu *m_fileMenu = nullptr;
    QMenu *m_contextMenu = nullptr;
    QTreeWidget *m_itemView = nullptr;
    QTabWidget *m_pages = nullptr;
    QLabel *m_activationHint = nullptr;
    QLabel *m_activatedLabel = nullptr;
};

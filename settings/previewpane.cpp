// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "previewpane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

// Shows a fixed set of sample widgets in a look that can differ from the application's own. The
// constructor builds them once under a single parent, m_sample, and keeps separate pointers just
// for those that a setter treats apart. The setters then walk m_sample and its children and give
// each one the style, palette or font directly. The pane owns the chosen style while the widgets
// merely point to it, so a style has to outlive its use by the widgets, both when it is replaced
// and when the pane is destroyed.
PreviewPane::PreviewPane(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_sample = new QWidget;
    m_sample->setObjectName(QStringLiteral("previewSample"));
    // A plain child widget does not paint a background of its own; without this the window's
    // colors would show behind the samples instead of the chosen palette's.
    m_sample->setAutoFillBackground(true);
    m_sample->setAccessibleName(tr("Preview"));
    outer->addWidget(m_sample);

    auto *layout = new QVBoxLayout(m_sample);
    auto *tools = new QHBoxLayout;
    const QStyle::StandardPixmap toolIcons[]
        = { QStyle::SP_DialogOpenButton, QStyle::SP_DialogSaveButton, QStyle::SP_TrashIcon };
    const QString toolTexts[] = { tr("Open"), tr("Save"), tr("Delete") };
    for (int i = 0; i < 3; ++i) {
        auto *button = new QToolButton;
        button->setIcon(style()->standardIcon(toolIcons[i]));
        button->setText(toolTexts[i]);
        button->setAccessibleName(toolTexts[i]);
        button->setAutoRaise(true);
        tools->addWidget(button);
        m_toolButtons << button;
    }
    tools->addStretch();
    layout->addLayout(tools);

    auto *tabs = new QTabBar;
    tabs->addTab(tr("General"));
    tabs->addTab(tr("Details"));
    tabs->setAccessibleName(tr("Sample tabs"));
    layout->addWidget(tabs);

    auto *group = new QGroupBox(tr("Options"));
    auto *groupLayout = new QVBoxLayout(group);
    auto *check = new QCheckBox(tr("Check box"));
    check->setChecked(true);
    groupLayout->addWidget(check);
    auto *radio = new QRadioButton(tr("Radio button"));
    radio->setChecked(true);
    groupLayout->addWidget(radio);
    auto *line = new QLineEdit(tr("Text field"));
    line->setAccessibleName(tr("Sample text field"));
    groupLayout->addWidget(line);
    auto *combo = new QComboBox;
    combo->addItems({ tr("Combo box"), tr("Second item") });
    combo->setAccessibleName(tr("Sample combo box"));
    groupLayout->addWidget(combo);
    auto *spin = new QSpinBox;
    spin->setValue(42);
    spin->setAccessibleName(tr("Sample spin box"));
    groupLayout->addWidget(spin);
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setValue(60);
    slider->setAccessibleName(tr("Sample slider"));
    groupLayout->addWidget(slider);
    auto *progress = new QProgressBar;
    progress->setValue(70);
    progress->setAccessibleName(tr("Sample progress bar"));
    groupLayout->addWidget(progress);
    layout->addWidget(group);

    auto *list = new QListWidget;
    list->addItems({ tr("First item"), tr("Selected item"), tr("Third item") });
    list->setCurrentRow(1);
    list->setMaximumHeight(80);
    list->setAccessibleName(tr("Sample list"));
    layout->addWidget(list);

    m_icons = new QLabel;
    m_icons->setAccessibleName(tr("Sample icons"));
    layout->addWidget(m_icons);

    m_code = new QPlainTextEdit(QStringLiteral("int main() { return 0; }"));
    m_code->setMaximumHeight(50);
    m_code->setAccessibleName(tr("Sample fixed-width text"));
    layout->addWidget(m_code);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(tr("OK"));
    ok->setDefault(true);
    buttons->addWidget(ok);
    auto *disabled = new QPushButton(tr("Disabled"));
    disabled->setEnabled(false);
    buttons->addWidget(disabled);
    layout->addLayout(buttons);
    layout->addStretch();

    // A preview only: it takes no focus from the settings.
    const QList<QWidget *> children = m_sample->findChildren<QWidget *>();
    // This has to come last: findChildren() sees what is under m_sample by now, and the layouts
    // have given the widgets their parents.
    for (QWidget *child : children)
        child->setFocusPolicy(Qt::NoFocus);
}

// Members are destroyed before the QWidget base deletes its children, so m_style would go while
// the samples still pointed to it. Deleting m_sample here reverses that order, and also takes it
// off the pane's list of children, so it is not deleted twice.
PreviewPane::~PreviewPane()
{
    // The widgets hold the style until they go.
    delete m_sample;
}

void PreviewPane::setLook(const QString &styleName, const QPalette &palette)
{
    const QString name = styleName.isEmpty() ? QStringLiteral("Fusion") : styleName;
    // The style is made anew only when its name changes, with case ignored: "fusion" after
    // "Fusion" keeps the present object. The palette below is set at each call.
    if (!m_style || name.compare(m_styleName, Qt::CaseInsensitive) != 0) {
        std::unique_ptr<QStyle> style(QStyleFactory::create(name));
        // create() returns null for a style that is not installed. m_styleName still takes the
        // name asked for, so the next call with it does not search again.
        if (!style)
            style.reset(QStyleFactory::create(QStringLiteral("Fusion")));
        // setStyle() takes no ownership, and a widget does not pass its style on to its children,
        // so each of them is given it.
        m_sample->setStyle(style.get());
        const QList<QWidget *> children = m_sample->findChildren<QWidget *>();
        for (QWidget *child : children)
            child->setStyle(style.get());
        // Frees the previous style, and so may only run once every sample has been moved to the
        // new one.
        m_style = std::move(style);
        m_styleName = name;
    }
    m_sample->setPalette(palette);
    // The search is recursive, so it also reaches inner widgets such as the editor of the spin box
    // and the viewport of the list.
    const QList<QWidget *> children = m_sample->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->setPalette(palette);
}

void PreviewPane::setFonts(const QFont &general, const QFont &fixed)
{
    m_sample->setFont(general);
    const QList<QWidget *> children = m_sample->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->setFont(child == m_code ? fixed : general);
}

void PreviewPane::setToolButtonStyle(Qt::ToolButtonStyle style)
{
    for (QToolButton *button : std::as_const(m_toolButtons))
        button->setToolButtonStyle(style);
}

void PreviewPane::setIcons(const QPixmap &row)
{
    m_icons->setPixmap(row);
}

// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// A small widget application for tst_style, started as a child process.
// It uses whatever style Qt gives it (QT_STYLE_OVERRIDE, or --set-style NAME),
// reads one command per line on stdin and answers with one line on stdout:
//
//   style              object name, class and base style class of the application style
//   id                 identity of the application style object
//   hint               single-click activation hint, over several widgets
//   click              clicks once on an item of a list view: "activated <text>" or "not-activated"
//   reload             ConfigManager::reload()
//   compare-hints NAME every other style hint against a style NAME made by the style factory
//   create KEY         StylePlugin::create(KEY) of the plug-in file given by --style-plugin FILE
//                      ("null", or the class and whether the object is new)
//   quit               leaves with status 0 (so does the end of input)

#include "configmanager.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMetaEnum>
#include <QPluginLoader>
#include <QProxyStyle>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStylePlugin>
#include <QTabBar>
#include <QTest>
#include <QTextStream>
#include <QTreeView>

#include <memory>
#include <set>
#include <vector>

namespace {

struct Sample {
    std::unique_ptr<QWidget> widget;
    // QStyleOption has no virtual destructor: shared_ptr deletes the real type.
    std::shared_ptr<QStyleOption> option;
};

template<typename Widget, typename Option> Sample sample()
{
    Sample s { std::make_unique<Widget>(), std::make_shared<Option>() };
    s.option->initFrom(s.widget.get());
    return s;
}

// Widgets and options that the hints are asked about, plus "no widget, no option".
std::vector<Sample> samples()
{
    std::vector<Sample> result;
    result.push_back({});
    result.push_back(sample<QPushButton, QStyleOptionButton>());
    result.push_back(sample<QTreeView, QStyleOptionViewItem>());
    result.push_back(sample<QListView, QStyleOptionViewItem>());
    result.push_back(sample<QComboBox, QStyleOptionComboBox>());
    result.push_back(sample<QMenu, QStyleOptionMenuItem>());
    result.push_back(sample<QLineEdit, QStyleOptionFrame>());
    result.push_back(sample<QTabBar, QStyleOptionTab>());
    result.push_back(sample<QSlider, QStyleOptionSlider>());
    result.push_back(sample<QDialogButtonBox, QStyleOption>());
    return result;
}

QString describe(const Sample &s)
{
    return s.widget ? QString::fromLatin1(s.widget->metaObject()->className()) : QStringLiteral("none");
}

QString styleLine()
{
    QStyle *style = QApplication::style();
    const auto *proxy = qobject_cast<QProxyStyle *>(style);
    return QStringLiteral("%1 %2 %3")
        .arg(style->objectName(), QString::fromLatin1(style->metaObject()->className()),
            proxy ? QString::fromLatin1(proxy->baseStyle()->metaObject()->className()) : QStringLiteral("-"));
}

QString hintLine()
{
    std::set<int> answers;
    for (const Sample &s : samples())
        answers.insert(QApplication::style()->styleHint(
            QStyle::SH_ItemView_ActivateItemOnSingleClick, s.option.get(), s.widget.get()));
    if (answers.size() != 1)
        return QStringLiteral("mixed");
    return QString::number(*answers.begin());
}

// Every hint but single-click activation, asked without return data and, where
// an option is given, with a mask and a variant, must come out as the
// reference style answers it.
QString compareHints(const QString &referenceName)
{
    std::unique_ptr<QStyle> reference(QStyleFactory::create(referenceName));
    if (!reference)
        return QStringLiteral("no style %1").arg(referenceName);
    QStyle *style = QApplication::style();
    const QMetaEnum hints = QMetaEnum::fromType<QStyle::StyleHint>();
    int compared = 0;
    QStringList differing;
    for (const Sample &s : samples()) {
        for (int i = 0; i < hints.keyCount(); ++i) {
            const auto hint = QStyle::StyleHint(hints.value(i));
            if (hint == QStyle::SH_ItemView_ActivateItemOnSingleClick || hint == QStyle::SH_CustomBase)
                continue;
            const QString where = QStringLiteral("%1@%2").arg(QLatin1String(hints.key(i)), describe(s));

            if (style->styleHint(hint, s.option.get(), s.widget.get())
                != reference->styleHint(hint, s.option.get(), s.widget.get()))
                differing << where;

            // Qt's styles expect an option whenever they fill in return data.
            if (!s.option) {
                ++compared;
                continue;
            }
            QStyleHintReturnMask mask, referenceMask;
            if (style->styleHint(hint, s.option.get(), s.widget.get(), &mask)
                    != reference->styleHint(hint, s.option.get(), s.widget.get(), &referenceMask)
                || mask.region != referenceMask.region)
                differing << where + QStringLiteral("(mask)");

            QStyleHintReturnVariant variant, referenceVariant;
            if (style->styleHint(hint, s.option.get(), s.widget.get(), &variant)
                    != reference->styleHint(hint, s.option.get(), s.widget.get(), &referenceVariant)
                || variant.variant != referenceVariant.variant)
                differing << where + QStringLiteral("(variant)");
            ++compared;
        }
    }
    return QStringLiteral("compared %1 differing %2")
        .arg(compared)
        .arg(differing.isEmpty() ? QStringLiteral("none") : differing.join(QLatin1Char(',')));
}

class ClickTarget {
public:
    ClickTarget()
    {
        for (const char *text : { "one", "two", "three" })
            m_model.appendRow(new QStandardItem(QString::fromLatin1(text)));
        m_view.setModel(&m_model);
        QObject::connect(&m_view, &QAbstractItemView::activated,
            [this](const QModelIndex &index) { m_activated = index.data().toString(); });
        m_view.resize(200, 200);
        m_view.show();
    }

    QString click()
    {
        m_activated.clear();
        const QRect rect = m_view.visualRect(m_model.index(1, 0));
        // QTest moves its event time on after each click, so no two clicks make a double click.
        QTest::mouseClick(m_view.viewport(), Qt::LeftButton, {}, rect.center());
        return m_activated.isEmpty() ? QStringLiteral("not-activated") : QStringLiteral("activated ") + m_activated;
    }

private:
    QStandardItemModel m_model;
    QListView m_view;
    QString m_activated;
};

QStylePlugin *loadedPlugin(const QString &file)
{
    // The same file the style factory has loaded, so the same plug-in instance.
    static QPluginLoader loader(file);
    return qobject_cast<QStylePlugin *>(loader.instance());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const qsizetype styleArgument = arguments.indexOf(QStringLiteral("--set-style"));
    if (styleArgument > 0 && styleArgument + 1 < arguments.size())
        QApplication::setStyle(arguments.at(styleArgument + 1));
    const qsizetype pluginArgument = arguments.indexOf(QStringLiteral("--style-plugin"));
    const QString pluginFile
        = pluginArgument > 0 && pluginArgument + 1 < arguments.size() ? arguments.at(pluginArgument + 1) : QString();

    std::unique_ptr<ClickTarget> clickTarget;
    std::vector<std::unique_ptr<QStyle>> created;
    QTextStream in(stdin);
    QTextStream out(stdout);
    QString line;
    while (in.readLineInto(&line)) {
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString argument = line.section(QLatin1Char(' '), 1);
        QString answer;
        if (command == QLatin1String("style")) {
            answer = styleLine();
        } else if (command == QLatin1String("id")) {
            answer = QString::number(quintptr(QApplication::style()), 16);
        } else if (command == QLatin1String("hint")) {
            answer = hintLine();
        } else if (command == QLatin1String("click")) {
            if (!clickTarget)
                clickTarget = std::make_unique<ClickTarget>();
            answer = clickTarget->click();
        } else if (command == QLatin1String("reload")) {
            configManager()->reload();
            answer = QStringLiteral("reloaded");
        } else if (command == QLatin1String("compare-hints")) {
            answer = compareHints(argument);
        } else if (command == QLatin1String("create")) {
            QStylePlugin *plugin = loadedPlugin(pluginFile);
            QStyle *style = plugin ? plugin->create(argument) : nullptr;
            if (!plugin) {
                answer = QStringLiteral("no plug-in");
            } else if (!style) {
                answer = QStringLiteral("null");
            } else {
                bool isNew = style != QApplication::style();
                for (const auto &earlier : created)
                    isNew = isNew && earlier.get() != style;
                answer = QStringLiteral("%1 %2").arg(QString::fromLatin1(style->metaObject()->className()),
                    isNew ? QStringLiteral("new") : QStringLiteral("reused"));
                if (isNew)
                    created.emplace_back(style);
            }
        } else if (command == QLatin1String("quit")) {
            break;
        } else {
            answer = QStringLiteral("unknown command %1").arg(command);
        }
        out << answer << Qt::endl;
    }
    return 0;
}

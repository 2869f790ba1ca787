// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "colorscheme.h"
#include "support/childapp.h"
#include "support/environmentguard.h"
#include "support/hostilethemes.h"
#include "support/probeapp.h"
#include "support/sandbox.h"

#include <algorithm>

#include <QDir>
#include <QTest>

// Real applications with "lumora" as platform theme, configured for icon
// themes made to break an icon loader (hostilethemes.h). Whatever the theme,
// the application draws the icon, the theme's fallback or nothing, answers
// every request and exits with status 0, writing nothing to stderr.
//
// How long each request takes is measured by bench_hostileicons, not here.

using HostileThemes::Case;

namespace {

// What a request draws: the icon asked for, the same at the 22 px of its
// Fixed directory whatever the size asked for, the theme's "unknown" icon,
// nothing at all, the icon in the color scheme's text color, or the icon in
// the colors of its own file, not recolored.
enum class Drawn { Icon, IconAtDirectorySize, Fallback, Nothing, SchemeText, OwnColors };

QString schemeFile()
{
    return QStringLiteral(LUMORA_SOURCE_DIR "/data/color-schemes/LumoraDark.colors");
}

QString windowText()
{
    return Style::loadColorScheme(schemeFile()).color(QPalette::Active, QPalette::WindowText).name(QColor::HexArgb);
}

// The probe's answer to "icon NAME SIZE" against what should be drawn.
QString mismatch(const QJsonObject &answer, Drawn expected)
{
    if (answer.value(QStringLiteral("reply")).toString() != QLatin1String("icon"))
        return QStringLiteral("no answer");
    const QString ink = answer.value(QStringLiteral("ink")).toString();
    const int visible = answer.value(QStringLiteral("visible")).toInt();
    QString wanted;
    switch (expected) {
    case Drawn::Icon:
    case Drawn::IconAtDirectorySize:
        wanted = QStringLiteral("#ff00ff00");
        break;
    case Drawn::Fallback:
        wanted = QStringLiteral("#ff0000ff");
        break;
    case Drawn::SchemeText:
        wanted = windowText();
        break;
    case Drawn::OwnColors:
        wanted = QStringLiteral("#ff232629");
        break;
    case Drawn::Nothing:
        if (visible == 0)
            return {};
        return QStringLiteral("%1 pixels drawn, ink %2, where nothing should be").arg(visible).arg(ink);
    }
    int size = answer.value(QStringLiteral("size")).toInt();
    if (expected == Drawn::IconAtDirectorySize)
        size = std::min(size, 22);
    if (ink == wanted && visible == size * size)
        return {};
    return QStringLiteral("drew %1 pixels of ink %2, expected all %3 in %4")
        .arg(visible)
        .arg(ink)
        .arg(size * size)
        .arg(wanted);
}

} // namespace

Q_DECLARE_METATYPE(HostileThemes::Case)
Q_DECLARE_METATYPE(Drawn)

class TestHostileThemes : public QObject {
    Q_OBJECT

public:
    static void initMain() { useEmptyConfigDirectories(); }

private:
    std::unique_ptr<Sandbox> sandbox;

    // The probe's icon request, with the requested size kept in the answer.
    static QJsonObject request(ChildApp &probe, const QString &name, int size)
    {
        QJsonObject answer = probe.request("icon " + name.toUtf8() + ' ' + QByteArray::number(size));
        answer.insert(QStringLiteral("size"), size);
        return answer;
    }

private Q_SLOTS:
    void init()
    {
        sandbox = std::make_unique<Sandbox>(Sandbox::ThemedSession);
        QVERIFY2(sandbox->isValid(), "the temporary directories or the private session bus could not be made");
    }

    void cleanup() { sandbox.reset(); }

    void hostileTheme_data()
    {
        QTest::addColumn<Case>("kind");
        QTest::addColumn<Drawn>("icon"); // what the icon asked for draws
        QTest::addColumn<Drawn>("missing"); // what a name no theme has draws

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // Qt 6.8 draws a name the platform theme's engine reports as null
        // with its own loader: nothing for a name no theme has, and the icon
        // for one that lies past the themes and directories Lumora takes,
        // since Qt's own lookup goes through all of them; Qt draws an icon
        // of a Fixed directory at that directory's size.
        const Drawn unknown = Drawn::Nothing;
        const Drawn pastBounds = Drawn::Icon;
        const Drawn pastBoundsFixed = Drawn::IconAtDirectorySize;
#else
        const Drawn unknown = Drawn::Fallback;
        const Drawn pastBounds = Drawn::Fallback;
        const Drawn pastBoundsFixed = Drawn::Fallback;
#endif
        QTest::newRow("inherits-cycle-icon-found-through-it") << Case::InheritsCycle << Drawn::Icon << unknown;
        QTest::newRow("inherits-chain-1000-deep-cut-short") << Case::InheritsChain << pastBounds << unknown;
        QTest::newRow("10000-directories-cut-short") << Case::ManyDirectories << pastBoundsFixed << unknown;
        QTest::newRow("absurd-sizes-and-scales-skipped") << Case::AbsurdSizes << Drawn::Icon << Drawn::Nothing;
        QTest::newRow("svg-50-mebibytes-not-drawn") << Case::HugeSvg << Drawn::Nothing << unknown;
        QTest::newRow("svg-50-mebibytes-recolored-not-drawn") << Case::HugeSvgRecolored << Drawn::Nothing << unknown;
        QTest::newRow("svg-billion-laughs-not-drawn") << Case::BillionLaughs << Drawn::Nothing << unknown;
        QTest::newRow("style-in-cdata-and-comments-recolored")
            << Case::StyleInCdataAndComments << Drawn::SchemeText << unknown;
        QTest::newRow("style-unterminated-not-drawn") << Case::StyleUnterminated << Drawn::Nothing << unknown;
        // The rules added after a rule that never closes are lost in it.
        QTest::newRow("style-malformed-css-own-colors") << Case::StyleMalformedCss << Drawn::OwnColors << unknown;
        QTest::newRow("symlink-loops-icon-unreachable") << Case::SymlinkLoop << unknown << unknown;
        QTest::newRow("theme-vanishes-while-drawn-from") << Case::Vanishing << Drawn::Icon << unknown;
        QTest::newRow("data-directory-named-by-200-paths") << Case::SameFolderManyPaths << Drawn::Icon << unknown;
        QTest::newRow("fifo-icon-files-not-waited-for") << Case::FifoIcons << Drawn::Nothing << unknown;
    }

    // The application configured for the theme asks for the icon and for a
    // name no theme has, at a size a directory has and at one it has not.
    void hostileTheme()
    {
        QFETCH(Case, kind);
        QFETCH(Drawn, icon);
        QFETCH(Drawn, missing);

        const HostileThemes::Theme theme = HostileThemes::build(kind, sandbox->path(QStringLiteral("data/icons")));
        QVERIFY2(!theme.name.isEmpty(), "the theme could not be built");
        QVERIFY(sandbox->writeConfig({ { QStringLiteral("theme.iconTheme"), theme.name },
            { QStringLiteral("theme.colorScheme"), schemeFile() } }));
        QProcessEnvironment environment = sandbox->environment;
        if (!theme.dataDirs.isEmpty())
            environment.insert(QStringLiteral("XDG_DATA_DIRS"), theme.dataDirs.join(QLatin1Char(':')));
        QJsonObject ready;
        auto probe = startProbe(environment, {}, &ready);
        QVERIFY2(ready.value(QStringLiteral("reply")) == QLatin1String("ready"),
            qPrintable(QStringLiteral("the application must start: ") + probe->exitDescription()));

        for (const int size : { 22, 30 }) {
            const QJsonObject answer = request(*probe, theme.icon, size);
            QCOMPARE(answer.value(QStringLiteral("themeName")).toString(), theme.name);
            const QString problem = mismatch(answer, icon);
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("the icon at %1 px: ").arg(size) + problem));
            const QString missingProblem
                = mismatch(request(*probe, QStringLiteral("lumora-no-such-icon"), size), missing);
            QVERIFY2(missingProblem.isEmpty(),
                qPrintable(QStringLiteral("a missing icon at %1 px: ").arg(size) + missingProblem));
        }

        if (kind == Case::Vanishing) {
            // What was drawn is drawn again from memory, the fallback too;
            // anything else is looked for in a theme that is not there any more.
            QVERIFY2(QDir(theme.directory).removeRecursively(), "the theme must be removed");
            for (const int size : { 22, 30, 48 }) {
                const QString problem = mismatch(request(*probe, theme.icon, size), size == 48 ? Drawn::Nothing : icon);
                QVERIFY2(problem.isEmpty(),
                    qPrintable(QStringLiteral("the icon at %1 px after the theme vanished: ").arg(size) + problem));
            }
            const QString problem = mismatch(request(*probe, QStringLiteral("lumora-other-missing-icon"), 22), missing);
            QVERIFY2(problem.isEmpty(),
                qPrintable(QStringLiteral("a name first asked for after the theme vanished: ") + problem));
        }
        FINISH_CLEANLY(*probe, {});
    }
};

QTEST_MAIN(TestHostileThemes)
#include "tst_hostilethemes.moc"

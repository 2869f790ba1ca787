#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumora developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Runs every benchmark and writes the figures to docs/BENCHMARKS.md.
#   scripts/bench.sh                   the full run (about 10 minutes on 2 cores)
#   scripts/bench.sh --all-qt          the same, then the start-up in a running session and
#                                      the hot functions again on Qt 6.8 and Qt 6.11, in the
#                                      roots of scripts/debian-root.sh, side by side in section 6
#   scripts/bench.sh --figures         only those two, on the Qt found here (what --all-qt runs in
#                                      each root): figures to <build>/bench-figures.txt, tables
#                                      to <build>/bench-report.md
#   scripts/bench.sh --wayland         only the start-up on X11 and on Wayland and edit to applied
#                                      offscreen and on Wayland, side by side: tables to
#                                      <build>/bench-wayland.md (sections 1 and 2 of the full run)
#   LUMORA_BENCH_QUICK=1 scripts/bench.sh   fewer repetitions, for trying it out
#   LUMORA_BENCH_OUTPUT=FILE           write there instead of docs/BENCHMARKS.md
#   LUMORA_ROOT_SLOT=NAME              with --all-qt: the roots' checkout and build trees of that name
# Benchmarks are not tests: nothing here passes or fails on a figure.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mode=report
case ${1:-} in
    --all-qt) mode=all-qt ;;
    --figures) mode=figures ;;
    --wayland) mode=wayland ;;
    '') ;;
    *) sed -n '4,18p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac
"$top/scripts/setup.sh"
build=${LUMORA_BUILD_DIR:-$top/build}
if [ "$mode" = figures ]; then
    output=${LUMORA_BENCH_OUTPUT:-$build/bench-report.md}
elif [ "$mode" = wayland ]; then
    output=${LUMORA_BENCH_OUTPUT:-$build/bench-wayland.md}
else
    output=${LUMORA_BENCH_OUTPUT:-$top/docs/BENCHMARKS.md}
fi
# The commit measured; the Debian roots get a copy of the checkout without
# its history, and the commit from the run that started them.
commit=${LUMORA_BENCH_COMMIT:-$(git -C "$top" rev-parse --short HEAD)}
# The figures of this Qt, one "key=value" a line, for section 6.
figures=$build/bench-figures.txt

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(lumora-platformtheme lumora-style lumoractl lumora-minimalapp lumora-minimalguiapp
    bench_startup bench_config bench_colorscheme bench_platformtheme)
[ "$mode" = figures ] || targets+=(lumora-probe bench_live bench_hostileicons bench_parsers bench_iconstart lumora-iconapp)
cmake --build "$build" --target "${targets[@]}"
bin=$build/bin

if [ -n "${LUMORA_BENCH_QUICK:-}" ]; then
    startup_runs=10 edits=5 takeovers=2
else
    startup_runs=60 edits=20 takeovers=5
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runtime" "$work/config" "$work/xdg" "$work/xcb" "$work/gui"
chmod 700 "$work/runtime"
# The example configuration, naming the repository's color scheme.
sed "s|@LUMORA_FULL_DATADIR@/|$top/data/|" "$top/data/config.example.json.in" >"$work/config.json"

# Every program below sees only this set-up: the build's plug-ins, the
# offscreen platform, the example configuration, no kdeglobals of the machine.
export QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH=$build/plugins LUMORA_CONFIG=$work/config.json
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/xdg
unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_LOGGING_RULES QT_MESSAGE_PATTERN XDG_CURRENT_DESKTOP DESKTOP_SESSION

report=$work/report.md
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
step() { echo "== $*" >&2; }

rm -f "$figures"
{
    echo "qt=$(cat "$build/lumora-qt-version")"
    echo "system=$(. /etc/os-release && echo "$PRETTY_NAME")"
    echo "load_before=$load_before"
} >"$work/figures.txt"

# Google Benchmark's CSV output as a Markdown table; each benchmark's CPU
# time also goes to the figures ("hot.NAME.cpu_time", "hot.NAME.time_unit").
benchmark_table() {
    echo "| benchmark | wall time | CPU time | iterations |"
    echo "|---|---:|---:|---:|"
    "$@" --benchmark_format=csv 2>/dev/null | awk -F, -v figures="$work/figures.txt" '
        /^name,/ { started = 1; next }
        started && NF >= 5 {
            gsub(/"/, "", $1)
            if ($9 == "true") { printf "| %s | skipped: %s | | |\n", $1, $10; next }
            printf "| %s | %.3g %s | %.3g %s | %s |\n", $1, $3, $5, $4, $5, $2
            printf "hot.%s.cpu_time=%s\nhot.%s.time_unit=%s\n", $1, $4, $1, $5 >>figures
        }'
}

# Inclusive instructions of the functions Lumora's start-up goes through, in
# the run without a platform theme and in the run with Lumora (the directory
# holds bench_startup's callgrind.none.out and callgrind.lumora.out). A
# function is matched by the end of its name, "file:function" without the
# object callgrind_annotate may add; the largest entry counts. With a second
# argument, each row's counts also go to that figures file
# ("callgrind.KEY.none", "callgrind.KEY.lumora").
callgrind_breakdown() {
    local directory=$1 figures_file=${2:-} variant
    for variant in none lumora; do
        # Outside the repository, so that no source path resolves and splits a function.
        (cd / && callgrind_annotate --inclusive=yes --threshold=100 --auto=no "$directory/callgrind.$variant.out" \
            2>/dev/null) | sed "s/^/$variant /"
    done | awk -v figures="$figures_file" '
        function show(key, label, suffix,    v, i, best, name, cost) {
            for (v = 0; v < 2; v++) {
                best[v] = 0
                for (i = 1; i <= n[v]; i++) {
                    name = names[v, i]
                    if (substr(name, length(name) - length(suffix) + 1) == suffix && costs[v, i] + 0 > best[v])
                        best[v] = costs[v, i] + 0
                }
            }
            printf "| %s | %.2f | %.2f | %+.2f |\n", label, best[0] / 1e6, best[1] / 1e6, (best[1] - best[0]) / 1e6
            if (figures != "")
                printf "callgrind.%s.none=%d\ncallgrind.%s.lumora=%d\n", key, best[0], key, best[1] >>figures
        }
        {
            v = $1 == "lumora"
            sub(/^[a-z]+ /, "")
        }
        /^ *[0-9,]+ \(/ && !/=>/ {
            cost = $1; gsub(/,/, "", cost)
            sub(/^ *[0-9,]+ \([ 0-9.]+%\) +/, ""); sub(/ \[[^]]*\]$/, "")
            n[v]++; names[v, n[v]] = $0; costs[v, n[v]] = cost
        }
        END {
            print "| part of the start-up (inclusive), instructions in millions | no platform theme | Lumora | difference |"
            print "|---|---:|---:|---:|"
            show("whole", "whole run", "PROGRAM TOTALS")
            show("dlopen", "dynamic loader: `dlopen` (Qt'"'"'s plug-ins; with Lumora also its plug-ins and library)",
                ":dl_open_worker")
            show("theme_factory",
                "platform theme factory: plug-in loaded and `PlatformTheme` constructed",
                ":QPlatformThemeFactory::create(QString const&, QString const&)")
            show("theme_constructor", "`PlatformTheme` constructor (first settings pass, configuration read)",
                ":PlatformTheme::PlatformTheme()")
            show("config_manager", "`configManager()`: finding and loading the configuration",
                "configmanager.cpp:configManager()")
            show("apply_settings", "`PlatformTheme::applySettings` (both start-up passes)",
                ":PlatformTheme::applySettings()")
            show("load_color_scheme", "`Lumora::loadColorSchemeLook` (once per pass; the second finds the same bytes and keeps the palette)",
                ":Lumora::loadColorSchemeLook(QString const&, QColor const&)")
            show("style_factory",
                "style factory: the style plug-in loaded, `lumora` style made (without: Fusion)",
                ":QStyleFactory::create(QString const&)")
            show("config_watcher", "`ConfigWatcher::instance()`: bus name, subscription (GUI thread)",
                ":ConfigWatcher::instance()")
            show("threads", "threads (Qt D-Bus connection thread; on xcb also its event reader)",
                ":start_thread")
            show("app_destructor", "`~QApplication` (on offscreen: Qt loads fontconfig only to free it)",
                ":QApplication::~QApplication()")
        }'
}

{
    echo "# Benchmarks"
    echo
    echo "Figures from one run of \`scripts/bench.sh\` (which writes this file). They are"
    echo "distributions and ratios measured on a shared machine, not pass/fail tests."
    echo
    echo "- Measured: $(date -u '+%Y-%m-%d %H:%M UTC'), commit \`$commit\`"
    echo "- Machine: $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')),"
    echo "  $(free -g | awk '/^Mem:/ { print $2 }') GiB, Linux $(uname -r), Qt $(cat "$build/lumora-qt-version")"
    echo "- Load average (1, 5, 15 min) before the run: $load_before; the machine was"
    echo "  shared with other builds and test runs, so wall times carry their noise."
    echo "- Build: RelWithDebInfo; \`QT_QPA_PLATFORM=offscreen\`, plug-ins from the build"
    echo "  (\`QT_PLUGIN_PATH\`), the example configuration \`data/config.example.json.in\` with"
    echo "  the shipped \`LumoraDark.colors\`, a private session bus per benchmark."
    echo
    if [ "$mode" = all-qt ]; then
        echo "Reproduce: \`scripts/bench.sh --all-qt\` (\`LUMORA_BENCH_QUICK=1\` for a short run;"
        echo "without \`--all-qt\`, sections 1 to 4 only)."
    else
        echo "Reproduce: \`scripts/bench.sh\` (\`LUMORA_BENCH_QUICK=1\` for a short run)."
    fi
    echo
} >"$report"

# The figures files of several Qt versions side by side, one column each.
across_qt_table() {
    awk '
        FNR == 1 { n++ }
        {
            key = substr($0, 1, index($0, "=") - 1)
            value[n, key] = substr($0, index($0, "=") + 1)
            if (key ~ /^hot\..*\.cpu_time$/ && !(key in listed)) {
                listed[key]
                hot[++hots] = key
            }
        }
        function cell(i, kind, key,    none, with, unit) {
            if (kind == "")
                return ""
            if (kind == "text")
                return (i, key) in value ? value[i, key] : "–"
            if (kind == "time") {
                if (!((i, key) in value))
                    return "–"
                unit = key
                sub(/cpu_time$/, "time_unit", unit)
                return sprintf("%.3g %s", value[i, key], value[i, unit])
            }
            if (!((i, key ".none") in value) || !((i, key ".lumora") in value))
                return "–"
            none = value[i, key ".none"]
            with = value[i, key ".lumora"]
            if (kind == "pair")
                return none " / " with
            if (kind == "millions")
                return sprintf("%.1f / %.1f", none / 1e6, with / 1e6)
            if (kind == "added")
                return sprintf("%+.2f M (%+.1f %%)", (with - none) / 1e6, (with - none) / none * 100)
            if (kind == "difference")
                return sprintf("%+.2f M", (with - none) / 1e6)
            if (kind == "ms")
                return sprintf("%.1f / %.1f", none, with)
            if (kind == "ratio")
                return sprintf("%.2f", with / none)
            if (kind == "mib")
                return sprintf("%+.2f MiB", with - none)
        }
        function row(label, kind, key,    i, line) {
            line = "| " label " |"
            for (i = 1; i <= n; i++)
                line = line " " cell(i, kind, key) " |"
            print line
        }
        END {
            line = "| |"
            rule = "|---|"
            for (i = 1; i <= n; i++) {
                line = line " Qt " value[i, "qt"] " |"
                rule = rule "---:|"
            }
            print line
            print rule
            row("system", "text", "system")
            row("load average (1, 5, 15 min) before the run", "text", "load_before")
            row("**start-up in a running session (offscreen)**", "", "")
            row("runs per variant", "text", "startup.runs")
            row("instructions (callgrind), millions: without / with Lumora", "millions", "startup.instructions")
            row("instructions added by Lumora", "added", "startup.instructions")
            row("… in the dynamic loader (`dlopen`)", "difference", "callgrind.dlopen")
            row("… in the platform theme factory (plug-in loaded, `PlatformTheme` made)", "difference",
                "callgrind.theme_factory")
            row("… in `PlatformTheme::applySettings` (both start-up passes)", "difference", "callgrind.apply_settings")
            row("… in the style factory (style plug-in loaded, `lumora` style made)", "difference",
                "callgrind.style_factory")
            row("… in `ConfigWatcher::instance()`", "difference", "callgrind.config_watcher")
            row("… in threads (Qt D-Bus connection thread)", "difference", "callgrind.threads")
            row("… in `~QApplication`", "difference", "callgrind.app_destructor")
            row("CPU time, ms: median without / with Lumora", "ms", "startup.cpu_ms")
            row("CPU time, with / without Lumora (medians)", "ratio", "startup.cpu_ms")
            row("wall time, with / without Lumora (medians)", "ratio", "startup.wall_ms")
            row("peak RSS added by Lumora (medians)", "mib", "startup.rss_mib")
            row("shared objects mapped at exit: without / with Lumora", "pair", "startup.objects")
            row("**hot functions, CPU time**", "", "")
            for (h = 1; h <= hots; h++) {
                name = hot[h]
                sub(/^hot\./, "", name)
                sub(/\.cpu_time$/, "", name)
                row(name, "time", hot[h])
            }
        }' "$@"
}

across_qt_versions() {
    echo "## 6. Across Qt versions"
    echo
    echo "The start-up in a running session (the first table of section 1, with its"
    echo "callgrind counts) and the hot functions of section 4 on each Qt that Lumora is"
    echo "built for: the first column is this run's, the others come from"
    echo "\`scripts/bench.sh --figures\` run right after it in the Debian roots of"
    echo "\`scripts/debian-root.sh\`, with Lumora built there against that root's Qt."
    echo "Every figure that sets Lumora against plain Qt comes from one run on that Qt,"
    echo "the two variants started alternately. Instruction counts hardly change from run"
    echo "to run; times do: the machine is shared, each column ran at another time under"
    echo "another load, so a time is best compared within its column. Each root also"
    echo "brings its own glibc, compiler, valgrind and Google Benchmark."
    echo
    across_qt_table "$@"
    echo
}

# Each section appends to the report: the redirection after a function's body
# applies at every call.
startup_in_session() {
    echo "## 1. Start-up cost of a widget application"
    echo
    echo "\`bench/minimalapp\` (a \`QApplication\` that shows one widget and quits at the first"
    echo "turn of its event loop) started $startup_runs times per variant, alternately with"
    echo "\`QT_QPA_PLATFORMTHEME=lumora\` and with no platform theme set (Qt's offscreen"
    echo "default). \`bench_startup\` spawns each run and reads its wall time, CPU time and"
    echo "peak RSS (\`wait4\`); callgrind counts the instructions of one run per variant;"
    echo "the shared objects are those mapped at exit (\`/proc/self/maps\`)."
    echo "Target: at most +5 % time and +1 MiB."
    echo
    echo "### In a running session (another application owns the watch: the usual case)"
    echo
    dbus-run-session -- "$bin/bench_startup" --app "$bin/lumora-minimalapp" --runs "$startup_runs" \
        --callgrind "$work" --owner "$bin/lumoractl" --figures "$work/startup.txt" 2>/dev/null
    sed 's/^/startup./' "$work/startup.txt" >>"$work/figures.txt"
    echo
    echo "Where the instructions of the Lumora run go (callgrind, inclusive costs):"
    echo
    callgrind_breakdown "$work" "$work/figures.txt"
    echo
} >>"$report"

startup_elsewhere() {
    echo "### First application of the session (it becomes the owner and watches the file)"
    echo
    dbus-run-session -- "$bin/bench_startup" --app "$bin/lumora-minimalapp" --runs "$startup_runs" 2>/dev/null
    echo
} >>"$report"

startup_without_widgets() {
    echo "### An application without widgets, in a running session"
    echo
    echo "\`bench/minimalapp\` built as \`lumora-minimalguiapp\`: a \`QGuiApplication\` that shows"
    echo "one raster window, as Qt Quick applications start (without Qt Quick itself), on the"
    echo "offscreen platform. Lumora loads no Qt Widgets into it."
    echo
    dbus-run-session -- "$bin/bench_startup" --app "$bin/lumora-minimalguiapp" --runs "$startup_runs" \
        --callgrind "$work/gui" --owner "$bin/lumoractl" 2>/dev/null
    echo
} >>"$report"

startup_xcb() {
    echo "### On an X11 display (Xvfb, Qt's xcb platform), another application owning the watch"
    echo
    echo "The platform of a desktop session. Qt's xcb platform connects to the session bus"
    echo "itself (its accessibility bridge asks the bus for the AT-SPI address), so every"
    echo "application there already has Qt D-Bus and its connection thread; the offscreen"
    echo "platform above has neither, and a second thread also makes every later \`malloc\`"
    echo "and \`free\` of that process take glibc's locking path."
    echo
    display=:$((90 + RANDOM % 400))
    Xvfb "$display" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    DISPLAY=$display QT_QPA_PLATFORM=xcb dbus-run-session -- "$bin/bench_startup" --app "$bin/lumora-minimalapp" \
        --runs "$startup_runs" --callgrind "$work/xcb" --owner "$bin/lumoractl" 2>/dev/null
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    echo
    echo "Where the instructions of the Lumora run go on xcb (callgrind, inclusive costs):"
    echo
    callgrind_breakdown "$work/xcb"
    echo
} >>"$report"

# Weston of its own for the command: autotests/support/weston-run.sh.
on_weston() {
    sh "$top/autotests/support/weston-run.sh" env QT_QPA_PLATFORM=wayland "$@"
}

startup_wayland() {
    echo "### On Wayland (Weston, Qt's wayland platform), another application owning the watch"
    echo
    echo "The platform of a Sway or Hyprland session: Weston's headless backend with its"
    echo "kiosk shell (\`autotests/support/weston-run.sh\`, a Weston of the run's own); each"
    echo "application connects, maps its window, and quits. No callgrind here: the"
    echo "instructions of the platform theme are those of the runs above."
    echo
    on_weston dbus-run-session -- "$bin/bench_startup" --app "$bin/lumora-minimalapp" --runs "$startup_runs" \
        --owner "$bin/lumoractl" 2>/dev/null
    echo
} >>"$report"

edit_to_applied() {
    echo "## 2. Edit to applied"
    echo
    echo "N \`lumora-probe\` applications (\`--report-applied\`) on a private bus; the file is"
    echo "written in place $edits times, 0.6 s apart. Latency: from just before the write to"
    echo "the moment each application's window receives the theme-change event of its"
    echo "settings pass (clock of each process, ms since the epoch). Spread: last minus first"
    echo "application of one edit. Includes the 250 ms debounce (a coarse Qt timer: it may"
    echo "fire up to 5 % early). Target: p99 within 300 ms at N = 32, spread under 10 ms."
    echo
    echo "| N | edits | samples | p50 ms | p99 ms | max ms | spread p50 ms | spread p99 ms | spread max ms |"
    echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    for n in 1 8 32; do
        "$bin/bench_live" edit "$n" "$edits"
    done
    echo
} >>"$report"

portal_to_applied() {
    echo "## 2b. Desktop's light or dark to applied"
    echo
    echo "N \`lumora-probe\` applications with a light and a dark scheme follow the desktop's"
    echo "settings portal (a portal of the benchmark's own on the private bus), which sends"
    echo "\`SettingChanged\` for \`color-scheme\` $edits times, dark and light by turns, 0.3 s apart."
    echo "Latency: from just before the signal is sent to the moment each application's window"
    echo "receives the theme-change event of its settings pass (no debounce on this path)."
    echo "Spread: last minus first application of one change. Target: within 50 ms."
    echo
    echo "| N | changes | samples | p50 ms | p99 ms | max ms | spread p50 ms | spread p99 ms | spread max ms |"
    echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    for n in 1 8 32; do
        "$bin/bench_live" portal "$n" "$edits"
    done
    echo
} >>"$report"

edit_to_applied_wayland() {
    echo "### On Wayland"
    echo
    echo "The same with every \`lumora-probe\` a client of one Weston (\`autotests/support/weston-run.sh\`),"
    echo "its window mapped; the latency ends at the theme-change event the theme posts, as"
    echo "above (Qt's own one for the mapped window is not counted)."
    echo
    echo "| N | edits | samples | p50 ms | p99 ms | max ms | spread p50 ms | spread p99 ms | spread max ms |"
    echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    for n in 1 8 32; do
        on_weston "$bin/bench_live" edit "$n" "$edits"
    done
    echo
} >>"$report"

take_over() {
    echo "## 3. Take-over"
    echo
    echo "An owner and N followers (\`lumora-probe\`); the owner is killed with SIGKILL, $takeovers"
    echo "times (a new follower replaces it each time). Times in ms, median / max: from the"
    echo "kill to the bus reporting the name lost (\`dbus-monitor\`, NameOwnerChanged), from"
    echo "there to the new owner's \"Registered config watcher on D-Bus\", logged after its"
    echo "file watch is set up (\`QT_MESSAGE_PATTERN\` with the time, millisecond resolution),"
    echo "and from the kill to that message. Target: under 50 ms after the name is lost."
    echo
    echo "| followers | kills | SIGKILL → name lost | name lost → new owner watching | SIGKILL → new owner watching |"
    echo "|---:|---:|---:|---:|---:|"
    for n in 8 32; do
        "$bin/bench_live" takeover "$n" "$takeovers"
    done
    echo
} >>"$report"

hostile_icons() {
    echo "## 5. Icon requests from hostile icon themes"
    echo
    echo "The icon themes of \`tst_hostilethemes\` (\`autotests/support/hostilethemes.h\`), and the"
    echo "installed breeze for comparison, through the icon loader (\`bench_hostileicons\`):"
    echo "\`load\` takes up the theme and those it inherits, \`icon\` is the first request for"
    echo "its icon at 22 px after that, \`missing\` the first request for a name no theme has"
    echo "(drawing the fallback), \`again\` a repeated request, \`read\` the plain read of the"
    echo "icon's file, \`vanished\` a request after the theme's directory was removed;"
    echo "\`same-folder-N-paths\` and \`breeze-N-paths\` name the folder of the themes N times"
    echo "in the search paths, and the data directory above it in \`XDG_DATA_DIRS\`:"
    echo
    benchmark_table "$bin/bench_hostileicons"
    echo
    parse_time
    icons_at_start
} >>"$report"

# bench_parsers' runs with their input size and the CPU time per KiB.
parse_time_table() {
    echo "| benchmark | input | CPU time | CPU time per KiB | iterations |"
    echo "|---|---:|---:|---:|---:|"
    "$@" --benchmark_format=csv 2>/dev/null | awk -F, '
        /^name,/ { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); column[$i] = i }; started = 1; next }
        started && NF >= 5 {
            gsub(/"/, "", $1)
            if ($column["error_occurred"] == "true") { printf "| %s | skipped: %s | | | |\n", $1, $column["error_message"]; next }
            kib = $column["KiB"]
            printf "| %s | %.0f KiB | %.3g %s | %.3g us | %s |\n", $1, kib, $4, $5, $4 * 1000 / kib, $2
        }'
}

parse_time() {
    echo "### Parse time against input size"
    echo
    echo "\`bench_parsers\`: the readers of an icon theme's index.theme and icon-theme.cache"
    echo "on bytes in memory, and \`lumoractl check\` (outline, check and every message"
    echo "formatted) on a configuration file, each at 64 KiB, 256 KiB and 1 MiB, on an"
    echo "ordinary input and on the shape that costs the reader most: one index group of"
    echo "one key per line, a cache whose buckets all name one record that loops back to"
    echo "itself, a member name written again and again. A reader whose cost grows in a"
    echo "straight line with its input has the same time per KiB at every size."
    echo
    parse_time_table "$bin/bench_parsers"
    echo
}

# bench_iconstart's counters (medians of both variants, ms, and their ratio)
# as a Markdown table.
iconstart_table() {
    echo "| case | runs per variant | Qt: lookups | Lumora: lookups | Qt: all | Lumora: all | Lumora / Qt |"
    echo "|---|---:|---:|---:|---:|---:|---:|"
    "$@" --benchmark_format=csv 2>/dev/null | awk -F, '
        function cell(name) { return (name in column) && $column[name] != "" ? sprintf("%.1f ms", $column[name]) : "–" }
        /^name,/ { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); column[$i] = i }; started = 1; next }
        started && NF >= 5 {
            gsub(/"/, "", $1)
            if ($column["error_occurred"] == "true") { printf "| %s | skipped: %s | | | | | |\n", $1, $column["error_message"]; next }
            printf "| %s | %s | %s | %s | %s | %s | %.2f |\n", $1, $2, cell("qt_lookup_ms"), cell("lumora_lookup_ms"),
                cell("qt_ms"), cell("lumora_ms"), $column["lumora_per_qt"]
        }'
}

icons_at_start() {
    echo "### Themed icons at the start of an application, Lumora against Qt"
    echo
    echo "\`bench_iconstart\`, both variants started alternately in one run, medians of the"
    echo "CPU time. \`hundred_icons/breeze\`: \`bench/iconapp\` asks for a hundred themed"
    echo "icons (93 of them in breeze or hicolor), each made, asked whether it exists"
    echo "(lookups) and drawn at 22 px (all), through Qt's own icon loader"
    echo "(\`QIcon::fromTheme\`, theme set with \`QIcon::setThemeName\`) and through Lumora's"
    echo "icon engine, on the same breeze. \`designer_start\`: Qt Designer"
    echo "(\`/usr/lib/qt6/bin/designer\`, where installed) on the offscreen platform, CPU time"
    echo "of its first 4 seconds without a platform theme (Qt's column; the lookups"
    echo "column is empty) and with \`QT_QPA_PLATFORMTHEME=lumora\`, under an empty"
    echo "configuration (\`empty\`) and under the example (\`configured\`: dark scheme,"
    echo "breeze recolored). Target: Lumora / Qt at most 1.05."
    echo
    iconstart_table dbus-run-session -- "$bin/bench_iconstart"
    echo
}

hot_functions() {
    echo "## 4. Hot functions (Google Benchmark)"
    echo
    echo "One configuration load (\`bench_config\`: the parser on bytes, and"
    echo "\`ConfigManager::loadFromPath\` with the file read; \`loadForApplication\`: the"
    echo "example with members for 30 applications, on bytes, for an application none of"
    echo "them names and for one the last names by its executable, the last name tried:"
    echo "what naming applications costs every application at start and at each change):"
    echo
    benchmark_table "$bin/bench_config"
    echo
    echo "One color scheme palette build from a real scheme file (\`bench_colorscheme\`):"
    echo
    benchmark_table "$bin/bench_colorscheme"
    echo
    echo "The platform theme loaded by Qt from the plug-in into a \`QApplication\`"
    echo "(\`bench_platformtheme\`): \`themeHint\`, \`iconPaths()\` (through the hint"
    echo "\`IconThemeSearchPaths\`), and per configuration change the theme's settings pass"
    echo "and its whole \`onConfigChanged\` with Qt's handling of the events it posts, in the"
    echo "process that owns the watch (\`themeSlot/change\` with the file as it was; \`change/KIND\`"
    echo "with the file changed back and forth by one kind of edit, its writing not timed):"
    echo
    benchmark_table dbus-run-session -- "$bin/bench_platformtheme"
    echo
} >>"$report"

if [ "$mode" = wayland ]; then
    {
        echo "# Start-up and edit to applied on X11 and on Wayland"
        echo
        echo "Qt $(cat "$build/lumora-qt-version"), $(. /etc/os-release && echo "$PRETTY_NAME"); load average before: $load_before."
        echo
    } >>"$report"
    step "start-up on xcb"
    startup_xcb
    step "start-up on Wayland"
    startup_wayland
    step "edit to applied"
    edit_to_applied
    step "edit to applied on Wayland"
    edit_to_applied_wayland
    echo "Load average after the run: $(cut -d' ' -f1-3 /proc/loadavg)." >>"$report"
    mv "$report" "$output"
    echo "Wrote $output" >&2
    exit 0
fi

step "start-up cost"
startup_in_session
# The other start-ups and sections 2 and 3 are not among the figures set side
# by side across Qt versions.
if [ "$mode" != figures ]; then
    startup_elsewhere
    startup_without_widgets
    startup_xcb
    startup_wayland
    step "edit to applied"
    edit_to_applied
    portal_to_applied
    edit_to_applied_wayland
    step "take-over"
    take_over
fi
step "hot functions"
hot_functions
if [ "$mode" != figures ]; then
    step "hostile icon themes"
    hostile_icons
fi
mv "$work/figures.txt" "$figures"

if [ "$mode" = all-qt ]; then
    columns=("$figures") missing=()
    for release in trixie sid; do
        step "Debian $release: start-up in a running session and hot functions"
        if "$top/scripts/debian-root.sh" "$release" --run env LUMORA_BENCH_QUICK="${LUMORA_BENCH_QUICK:-}" \
            LUMORA_BENCH_COMMIT="$commit" scripts/bench.sh --figures >&2; then
            cp "$("$top/scripts/debian-root.sh" "$release" --build-dir)/bench-figures.txt" \
                "$build/bench-figures-$release.txt"
            columns+=("$build/bench-figures-$release.txt")
        else
            echo "bench.sh: the run in the Debian $release root failed; section 6 leaves it out" >&2
            missing+=("$release")
        fi
    done
    across_qt_versions "${columns[@]}" >>"$report"
    [ ${#missing[@]} -eq 0 ] || printf 'Not measured (the run failed): Debian %s.\n\n' "${missing[*]}" >>"$report"
fi

{
    echo "Load average after the run: $(cut -d' ' -f1-3 /proc/loadavg)."
    echo
    cat "$top/docs/benchmark-notes.md"
} >>"$report"

mv "$report" "$output"
echo "Wrote $output" >&2

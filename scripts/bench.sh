#!/usr/bin/env bash
# Runs every benchmark and writes the figures to docs/BENCHMARKS.md.
#   scripts/bench.sh                   the full run (about 10 minutes on 2 cores)
#   LUMORA_BENCH_QUICK=1 scripts/bench.sh   fewer repetitions, for trying it out
#   LUMORA_BENCH_OUTPUT=FILE           write there instead of docs/BENCHMARKS.md
# Benchmarks are not tests: nothing here passes or fails on a figure.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build=${LUMORA_BUILD_DIR:-$top/build}
output=${LUMORA_BENCH_OUTPUT:-$top/docs/BENCHMARKS.md}

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target lumora-platformtheme lumora-style lumoractl lumora-probe lumora-minimalapp \
    bench_startup bench_live bench_config bench_colorscheme bench_platformtheme bench_hostileicons
bin=$build/bin

if [ -n "${LUMORA_BENCH_QUICK:-}" ]; then
    startup_runs=10 edits=5 takeovers=2
else
    startup_runs=60 edits=20 takeovers=5
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runtime" "$work/config" "$work/xdg" "$work/xcb"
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

# Google Benchmark's CSV output as a Markdown table.
benchmark_table() {
    echo "| benchmark | wall time | CPU time | iterations |"
    echo "|---|---:|---:|---:|"
    "$@" --benchmark_format=csv 2>/dev/null | awk -F, '
        /^name,/ { started = 1; next }
        started && NF >= 5 {
            gsub(/"/, "", $1)
            if ($9 == "true") { printf "| %s | skipped: %s | | |\n", $1, $10; next }
            printf "| %s | %.3g %s | %.3g %s | %s |\n", $1, $3, $5, $4, $5, $2
        }'
}

# Inclusive instructions of the functions Lumora's start-up goes through, in
# the run without a platform theme and in the run with Lumora (the directory
# holds bench_startup's callgrind.none.out and callgrind.lumora.out). A
# function is matched by the end of its name, "file:function" without the
# object callgrind_annotate may add; the largest entry counts.
callgrind_breakdown() {
    local directory=$1 variant
    for variant in none lumora; do
        # Outside the repository, so that no source path resolves and splits a function.
        (cd / && callgrind_annotate --inclusive=yes --threshold=100 --auto=no "$directory/callgrind.$variant.out" \
            2>/dev/null) | sed "s/^/$variant /"
    done | awk '
        function show(label, suffix,    v, i, best, name, cost) {
            for (v = 0; v < 2; v++) {
                best[v] = 0
                for (i = 1; i <= n[v]; i++) {
                    name = names[v, i]
                    if (substr(name, length(name) - length(suffix) + 1) == suffix && costs[v, i] + 0 > best[v])
                        best[v] = costs[v, i] + 0
                }
            }
            printf "| %s | %.2f | %.2f | %+.2f |\n", label, best[0] / 1e6, best[1] / 1e6, (best[1] - best[0]) / 1e6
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
            show("whole run", "PROGRAM TOTALS")
            show("dynamic loader: `dlopen` (Qt'"'"'s plug-ins; with Lumora also its plug-ins and library)", ":dl_open_worker")
            show("platform theme factory: plug-in loaded and `PlatformTheme` constructed",
                ":QPlatformThemeFactory::create(QString const&, QString const&)")
            show("`PlatformTheme` constructor (first settings pass, configuration read)", ":PlatformTheme::PlatformTheme()")
            show("`configManager()`: finding and loading the configuration", "configmanager.cpp:configManager()")
            show("`PlatformTheme::applySettings` (both start-up passes)", ":PlatformTheme::applySettings()")
            show("`Style::loadColorScheme` (once per pass)", ":Style::loadColorScheme(QString const&)")
            show("style factory: the style plug-in loaded, `lumora` style made (without: Fusion)",
                ":QStyleFactory::create(QString const&)")
            show("`ConfigWatcher::instance()`: bus name, subscription (GUI thread)", ":ConfigWatcher::instance()")
            show("threads (Qt D-Bus connection thread; on xcb also its event reader)", ":start_thread")
            show("`~QApplication` (on offscreen: Qt loads fontconfig only to free it)", ":QApplication::~QApplication()")
        }'
}

{
    echo "# Benchmarks"
    echo
    echo "Figures from one run of \`scripts/bench.sh\` (which writes this file). They are"
    echo "distributions and ratios measured on a shared machine, not pass/fail tests."
    echo
    echo "- Measured: $(date -u '+%Y-%m-%d %H:%M UTC'), commit \`$(git -C "$top" rev-parse --short HEAD)\`"
    echo "- Machine: $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')),"
    echo "  $(free -g | awk '/^Mem:/ { print $2 }') GiB, Linux $(uname -r), Qt $(qtpaths6 --qt-version 2>/dev/null || echo '?')"
    echo "- Load average (1, 5, 15 min) before the run: $load_before; the machine was"
    echo "  shared with other builds and test runs, so wall times carry their noise."
    echo "- Build: RelWithDebInfo; \`QT_QPA_PLATFORM=offscreen\`, plug-ins from the build"
    echo "  (\`QT_PLUGIN_PATH\`), the example configuration \`data/config.example.json.in\` with"
    echo "  the shipped \`LumoraDark.colors\`, a private session bus per benchmark."
    echo
    echo "Reproduce: \`scripts/bench.sh\` (\`LUMORA_BENCH_QUICK=1\` for a short run)."
    echo
} >"$report"

step "start-up cost"
{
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
        --callgrind "$work" --owner "$bin/lumoractl" 2>/dev/null
    echo
    echo "Where the instructions of the Lumora run go (callgrind, inclusive costs):"
    echo
    callgrind_breakdown "$work"
    echo
    echo "### First application of the session (it becomes the owner and watches the file)"
    echo
    dbus-run-session -- "$bin/bench_startup" --app "$bin/lumora-minimalapp" --runs "$startup_runs" 2>/dev/null
    echo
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

step "edit to applied"
{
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

step "take-over"
{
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

step "hot functions"
{
    echo "## 4. Hot functions (Google Benchmark)"
    echo
    echo "One configuration load (\`bench_config\`: the parser on bytes, and"
    echo "\`ConfigManager::loadFromPath\` with the file read):"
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
    echo "process that owns the watch:"
    echo
    benchmark_table dbus-run-session -- "$bin/bench_platformtheme"
    echo
} >>"$report"

step "hostile icon themes"
{
    echo "## 5. Icon requests from hostile icon themes"
    echo
    echo "The icon themes of \`tst_hostilethemes\` (\`autotests/hostilethemes.h\`), and the"
    echo "installed breeze for comparison, through the icon loader (\`bench_hostileicons\`):"
    echo "\`load\` takes up the theme and those it inherits, \`icon\` is the first request for"
    echo "its icon at 22 px after that, \`missing\` the first request for a name no theme has"
    echo "(drawing the fallback), \`again\` a repeated request, \`read\` the plain read of the"
    echo "icon's file, \`vanished\` a request after the theme's directory was removed:"
    echo
    benchmark_table "$bin/bench_hostileicons"
    echo
} >>"$report"

{
    echo "Load average after the run: $(cut -d' ' -f1-3 /proc/loadavg)."
    echo
    cat "$top/docs/benchmark-notes.md"
} >>"$report"

mv "$report" "$output"
echo "Wrote $output" >&2

#!/usr/bin/env bash
# Line and branch coverage of the whole test suite, per folder of the sources: builds the coverage
# preset (gcc with --coverage), runs every test from fresh counters and summarises them with gcovr
# (branches that only exceptions or unreachable code take are left out). The targets are 95 % of
# lines and 85 % of branches overall. Writes build/coverage/coverage.json (per file) and, with
# --html, build/coverage/html/index.html.
#
# Usage: scripts/coverage.sh [--html]      (VEK_JOBS: build and test jobs, default 6)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VEK_JOBS:-6}
command -v gcovr >/dev/null || { echo "coverage: gcovr is missing (scripts/deps.sh)" >&2; exit 2; }

# The browser test's npm packages at the versions of its lock file, as scripts/test.sh installs
# them: without them the browser test is not registered and the display module runs no test.
if command -v npm >/dev/null; then
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
else
    echo "coverage: npm is missing, the browser test is left out (scripts/deps.sh)" >&2
fi
cmake --preset coverage >/dev/null
cmake --build --preset coverage -j "$jobs" >build/coverage/build.log 2>&1 || {
    tail -n 40 build/coverage/build.log
    echo "coverage: the build failed (build/coverage/build.log)" >&2
    exit 1
}
find build/coverage -name '*.gcda' -delete
ctest --preset coverage -j "$jobs" >build/coverage/tests.log 2>&1 || {
    tail -n 30 build/coverage/tests.log
    echo "coverage: tests failed (build/coverage/tests.log)" >&2
    exit 1
}

# The kernel file's banner entry is left out: it runs when libvek.so is started as a program
# (abi.banner checks its text byte for byte), before any constructor and ending with _exit, so its
# counters are never registered nor written.
gcovr_args=(--root . --object-directory build/coverage --filter 'src/' --filter 'drivers/'
    --filter 'tools/' --exclude 'src/kernel/exe/banner_entry\.c'
    --exclude-unreachable-branches --exclude-throw-branches
    --gcov-ignore-parse-errors -j "$jobs")
extra=()
if [ "${1:-}" = --html ]; then
    mkdir -p build/coverage/html
    extra=(--html-details build/coverage/html/index.html)
fi
gcovr "${gcovr_args[@]}" --json-summary-pretty --json-summary build/coverage/coverage.json \
    "${extra[@]}" >/dev/null

python3 - build/coverage/coverage.json <<'EOF'
import json, sys
from collections import defaultdict

files = json.load(open(sys.argv[1]))["files"]
folders = defaultdict(lambda: [0, 0, 0, 0])
for f in files:
    parts = f["filename"].split("/")
    folder = "/".join(parts[:2]) if parts[0] == "src" and len(parts) > 2 else parts[0]
    t = folders[folder]
    t[0] += f["line_covered"]; t[1] += f["line_total"]
    t[2] += f["branch_covered"]; t[3] += f["branch_total"]

def pct(a, b):
    return 100.0 * a / b if b else 100.0

print(f"{'folder':<16} {'lines':>18} {'branches':>18}")
total = [0, 0, 0, 0]
for folder in sorted(folders):
    t = folders[folder]
    total = [x + y for x, y in zip(total, t)]
    print(f"{folder:<16} {pct(t[0], t[1]):6.1f} % {t[0]:>5}/{t[1]:<5} "
          f"{pct(t[2], t[3]):6.1f} % {t[2]:>5}/{t[3]:<5}")
lines, branches = pct(total[0], total[1]), pct(total[2], total[3])
print(f"{'total':<16} {lines:6.1f} % {total[0]:>5}/{total[1]:<5} "
      f"{branches:6.1f} % {total[2]:>5}/{total[3]:<5}")
print(f"targets: 95 % lines ({'met' if lines >= 95 else 'not met'}), "
      f"85 % branches ({'met' if branches >= 85 else 'not met'})")
EOF

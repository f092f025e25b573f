#!/usr/bin/env bash
# Times init_vault of a generated vault through pellix-headless against
# `rg --count '^status:'` over the same files, and prints the ratios of the medians:
#  - answer: from starting pellix-headless until its init_vault answer arrives;
#  - process: the whole pellix-headless run, exit included (closing the watcher's inotify
#    instance at exit costs the kernel 10-20 ms on its own).
# HEADLESS=path/to/pellix-headless times another build (an older one, say) over the same files.
set -euo pipefail
cd "$(dirname "$0")/.."
tasks=${1:-10000}
runs=${RUNS:-15}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build/bench/generate_vault "$work/vault" "$tasks" >/dev/null
headless=${HEADLESS:-build/src/headless/pellix-headless}

python3 - "$work" "$headless" "$runs" <<'PY'
import json, statistics, subprocess, sys, time
work, headless, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
dirs = {k: f"{work}/vault/{v}" for k, v in
        [("tasksDir", "tasks"), ("projectsDir", "projects"), ("areasDir", "areas")]}
request = json.dumps({"id": 1, "cmd": "init_vault", "args": dirs}) + "\n"
rg = ["rg", "--count", "^status:", *dirs.values()]

def headless_run():
    start = time.perf_counter()
    p = subprocess.Popen([headless, "--data-dir", f"{work}/data", "--log-level", "error"],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    p.stdin.write(request.encode()); p.stdin.flush()
    answer = json.loads(p.stdout.readline())
    answered = time.perf_counter()
    assert answer["ok"], answer
    p.stdin.close(); p.wait()
    return answered - start, time.perf_counter() - start

def rg_run():
    start = time.perf_counter()
    subprocess.run(rg, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

for _ in range(3):  # warm the page cache and the binaries
    headless_run(); rg_run()
answers, processes, greps = [], [], []
for _ in range(runs):
    a, p = headless_run(); answers.append(a); processes.append(p)
    greps.append(rg_run())
def p99(values):  # nearest rank
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, -(-99 * len(ordered) // 100) - 1)] * 1000
a, p, g = (statistics.median(x) * 1000 for x in (answers, processes, greps))
print(f"ripgrep                  {g:6.1f} ms  p99 {p99(greps):6.1f} ms")
print(f"pellix init_vault answer {a:6.1f} ms  p99 {p99(answers):6.1f} ms  ratio {a / g:.2f}x")
print(f"pellix whole process     {p:6.1f} ms  p99 {p99(processes):6.1f} ms  ratio {p / g:.2f}x")
PY

#!/usr/bin/env bash
# Times init_vault of a generated vault through pellix-headless (process start included)
# against `rg --count '^status:'` over the same files, and prints the ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
tasks=${1:-10000}
runs=${RUNS:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build/bench/generate_vault "$work/vault" "$tasks" >/dev/null
request="{\"id\":1,\"cmd\":\"init_vault\",\"args\":{\"tasksDir\":\"$work/vault/tasks\",\"projectsDir\":\"$work/vault/projects\",\"areasDir\":\"$work/vault/areas\"}}"
echo "$request" >"$work/request.jsonl"

hyperfine --style basic --warmup 3 --runs "$runs" --export-json "$work/times.json" \
  -n pellix "build/src/headless/pellix-headless --data-dir $work/data --log-level error < $work/request.jsonl > /dev/null" \
  -n ripgrep "rg --count '^status:' $work/vault/tasks $work/vault/projects $work/vault/areas > /dev/null"

python3 - "$work/times.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
p, g = r["pellix"]["median"], r["ripgrep"]["median"]
print(f"median: pellix {p*1000:.1f} ms, ripgrep {g*1000:.1f} ms, ratio {p/g:.2f}x")
PY

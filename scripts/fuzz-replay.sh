#!/usr/bin/env bash
# Builds the relay's two fuzz targets as the README describes (clang, libFuzzer, their own
# build dir build-fuzz/) and runs each once over its checked-in corpus: no new fuzzing,
# only proof that the targets still build and the known inputs still pass.
# Skips with a note where clang or its libFuzzer runtime is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ORBA_FUZZ_BUILD_DIR:-build-fuzz}"
targets=(relay_smtpsession_fuzz relay_mailmessage_fuzz)
corpora=(tests/relay/fuzz/corpus/smtpsession tests/relay/fuzz/corpus/mailmessage)

if ! command -v clang++ >/dev/null || [ ! -e "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)" ]; then
  echo "fuzz: skipped, clang and its libFuzzer (clang libclang-rt-14-dev) are not installed"
  exit 0
fi

CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORBA_BUILD_FUZZERS=ON -DORBA_BUILD_BENCH=OFF -DORBA_WERROR=ON >/dev/null
cmake --build "$BUILD_DIR" --parallel "${ORBA_JOBS:-$(nproc)}" --target "${targets[@]}"

for i in "${!targets[@]}"; do
  binary="$BUILD_DIR/tests/relay/fuzz/${targets[$i]}"
  inputs=("${corpora[$i]}"/*)
  # With files as arguments libFuzzer runs each once and stops at the first failure.
  if ! output="$("$binary" "${inputs[@]}" 2>&1)"; then
    echo "$output"
    echo "fuzz: ${targets[$i]} failed on its corpus"
    exit 1
  fi
  echo "fuzz: replayed ${#inputs[@]} inputs through ${targets[$i]}"
done

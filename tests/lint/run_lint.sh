#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One lint check over the project's own files, as a test: it fails, listing
# what to fix, when a file breaks its rule.
#
#     run_lint.sh clang-format|clang-tidy|shellcheck|pyflakes SOURCE_DIR [BUILD_DIR]
#
# clang-tidy reads BUILD_DIR's compile_commands.json, so it checks what the
# build compiles, with the build's flags.
set -euo pipefail

kind="$1"
source_dir="$(cd "$2" && pwd)"
build_dir="${3:-}"
cd "$source_dir"

# The tracked files, or every file where the sources are not a git checkout.
project_files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files
    else
        find . -path ./.git -prune -o -path './build*' -prune -o -type f -print | sed 's|^\./||'
    fi
}

# Files with a shell's #! line, or a .sh name.
shell_scripts() {
    local file
    while IFS= read -r file; do
        case "$file" in
            *.sh) echo "$file" ;;
            *) head -n 1 "$file" 2>/dev/null | grep -qE '^#!.*\b(ba)?sh\b' && echo "$file" ;;
        esac
    done < <(project_files)
    return 0
}

case "$kind" in
    clang-format)
        mapfile -t files < <(project_files | grep -E '\.(cpp|h)$')
        clang-format --dry-run --Werror "${files[@]}"
        ;;
    clang-tidy)
        [[ -f "$build_dir/compile_commands.json" ]] ||
            { echo "no compile_commands.json in '$build_dir'" >&2; exit 1; }
        # The project's own translation units, not the code that moc, rcc or
        # wayland-scanner write into the build.
        log="$build_dir/clang-tidy.log"
        run-clang-tidy -quiet -p "$build_dir" -j "$(nproc)" \
            "^$source_dir/(app|bench|contrast|look|number|platform|tests|window)/.*\.cpp$" 2>&1 |
            sed 's/\x1b\[[0-9;]*m//g' >"$log" || true
        # A finding, or a file that clang-tidy could not compile.
        if grep -E ' (warning|error): |Error while processing' "$log"; then
            exit 1
        fi
        ;;
    shellcheck)
        mapfile -t files < <(shell_scripts)
        shellcheck --external-sources "${files[@]}"
        ;;
    pyflakes)
        mapfile -t files < <(project_files | grep -E '\.py$')
        /usr/bin/python3 -m pyflakes "${files[@]}"
        ;;
    *)
        echo "unknown check: $kind" >&2
        exit 2
        ;;
esac

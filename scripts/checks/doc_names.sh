#!/usr/bin/env bash
# Fails when a file, path or code name that docs/ARCHITECTURE.md or CONTRIBUTING.md writes in backticks does
# not exist in the tree: the map must name what is there. A name is looked for as a word in the tracked sources
# (the part after the last "::"); a path as a tracked file or folder, where "*" and "{a,b}" may stand for parts
# of it and a path without an extension names the files that begin with it. Commands, flags, placeholders
# ("<name>") and code snippets (anything with a blank) are not checked.
set -euo pipefail
cd "$(dirname "$0")/../.."

docs=(docs/ARCHITECTURE.md CONTRIBUTING.md)
mapfile -t tracked < <(git ls-files)
missing=0

# Whether a tracked file or folder matches the glob (one without a wildcard must match exactly).
tracked_match() {
    local glob=$1 file
    for file in "${tracked[@]}"; do
        # shellcheck disable=SC2053 # the glob is meant to match
        if [[ "$file" == $glob || "$file" == $glob/* || "$file" == src/$glob || "$file" == src/$glob/* ||
            ("$glob" != */* && "$file" == */$glob) ]]; then
            return 0
        fi
    done
    return 1
}

path_exists() {
    local path=${1%/} head alternatives tail alternative
    if [[ "$path" == *"{"*"}"* ]]; then
        head=${path%%\{*}
        alternatives=${path#*\{}
        tail=${alternatives#*\}}
        alternatives=${alternatives%%\}*}
        IFS=',' read -r -a parts <<<"$alternatives"
        for alternative in "${parts[@]}"; do
            path_exists "$head$alternative$tail" || return 1
        done
        return 0
    fi
    tracked_match "$path" && return 0
    # "play/answer_check" names play/answer_check.h and .cpp.
    [[ "${path##*/}" != *.* ]] && tracked_match "$path.*" && return 0
    return 1
}

sources=(src tests tools bench cmake scripts fuzz packaging CMakeLists.txt dev.sh)
name_exists() {
    local name=${1##*::}
    if [[ "$name" == *"*" ]]; then
        git grep -q -e "${name%"*"}" -- "${sources[@]}"
        return
    fi
    # A Qt property is written through its setter: "objectName" as setObjectName.
    git grep -qw -e "$name" -e "set${name^}" -- "${sources[@]}"
}

for doc in "${docs[@]}"; do
    # shellcheck disable=SC2016 # the backticks are the text looked for
    while IFS= read -r token; do
        token=${token#\`}
        token=${token%\`}
        case "$token" in
            "" | *" "* | -* | "#"* | *"<"* | *">"* | .* | _*.* | *'[...]'* | *'{...}'*) continue ;;
        esac
        # "edition-N.tsv": N stands for a number.
        token=${token//-N./-*.}
        token=${token%"(...)"}
        token=${token%"()"}
        token=${token%"(key)"}
        if [[ "$token" == */* || "$token" =~ \.(h|cpp|cmake|sh|tsv|db|txt|ts|md|json|in|\*)$ ]]; then
            if [[ "$token" =~ \.db$ || ("$token" =~ \.txt$ && "$token" != */*) ]]; then
                continue # a file the game or the package build makes, not one of the tree's
            fi
            path_exists "$token" && continue
        elif [[ "$token" =~ ^[A-Za-z_][A-Za-z0-9_:]*\*?$ ]]; then
            [[ "$token" == *_"*" ]] && path_exists "$token" && continue
            name_exists "$token" && continue
        else
            continue
        fi
        echo "$doc: \`$token\` names nothing in the tree"
        missing=1
    done < <(grep -o '`[^`]*`' "$doc")
done
exit "$missing"

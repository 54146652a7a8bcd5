#!/bin/sh
# screenshots refuses an option it does not know, or one argument too many, with its usage line and a
# non-zero exit, and writes nothing: screenshots-uso.sh <screenshots program>
programma=$1
cartella=$(mktemp -d)
trap 'rm -rf "$cartella"' EXIT
cd "$cartella" || exit 1
for argomenti in "--help" "-h" "--cartella" "--schermo" "una due"; do
    # shellcheck disable=SC2086 # each case is a list of arguments
    if "$programma" $argomenti 2>errori.txt >/dev/null; then
        echo "screenshots $argomenti: exit 0"
        exit 1
    fi
    if ! grep -q '^uso: screenshots' errori.txt; then
        echo "screenshots $argomenti: no usage line"
        cat errori.txt
        exit 1
    fi
    rm errori.txt
    if [ -n "$(ls -A)" ]; then
        echo "screenshots $argomenti wrote:"
        ls -A
        exit 1
    fi
done

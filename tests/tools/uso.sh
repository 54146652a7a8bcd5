#!/bin/sh
# A developers' program refuses an option it does not know, or arguments it does not take, with its
# usage line and exit code 2, and neither writes nor starts anything:
#   uso.sh <program> <arguments of a case>...
programma=$1
shift
nome=$(basename "$programma")
prova=$(mktemp -d)
trap 'rm -rf "$prova"' EXIT
mkdir "$prova/cartella"
mkfifo "$prova/uscita"
cd "$prova/cartella" || exit 1
for argomenti in "$@"; do
    # shellcheck disable=SC2086 # each case is a list of arguments
    "$programma" $argomenti >"$prova/uscita" 2>"$prova/errori.txt" </dev/null &
    pid=$!
    # A line on the output is a program at work (a server says where it listens); the end of the output
    # is the program's end.
    if read -r riga <"$prova/uscita"; then
        kill "$pid" 2>/dev/null
        wait "$pid"
        echo "$nome $argomenti: it went on: $riga"
        exit 1
    fi
    wait "$pid"
    stato=$?
    if [ "$stato" -ne 2 ]; then
        echo "$nome $argomenti: exit $stato"
        cat "$prova/errori.txt"
        exit 1
    fi
    if ! grep -q "^uso: $nome" "$prova/errori.txt"; then
        echo "$nome $argomenti: no usage line"
        cat "$prova/errori.txt"
        exit 1
    fi
    if [ -n "$(ls -A)" ]; then
        echo "$nome $argomenti wrote:"
        ls -A
        exit 1
    fi
done

# bash completion for parsurf: its commands, each command's options, the
# names of the examples after --example, and files after --load and
# --output. It asks the program itself each time (parsurf --help, parsurf
# COMMAND --help, parsurf examples), so it offers exactly what the parsurf
# being completed has. Nothing is offered where a value is typed by hand.

# The option names that `PROGRAM [COMMAND] --help` lists, one a line.
_parsurf_options() {
    "$@" --help 2>/dev/null | sed -nE 's/^ +(-[A-Za-z],)?(--[a-z][a-z0-9-]*).*/\2/p'
}

# The commands that `PROGRAM --help` lists: an indented lower-case word,
# then its description.
_parsurf_commands() {
    "$1" --help 2>/dev/null | sed -nE 's/^  ([a-z]+)  +[^ ].*/\1/p'
}

_parsurf() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local program=${COMP_WORDS[0]/#\~/$HOME}
    COMPREPLY=()
    case $prev in
        --example)
            mapfile -t COMPREPLY < <(compgen -W "$("$program" examples 2>/dev/null |
                awk '{ print $1 }')" -- "$cur")
            return
            ;;
        --load)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -X '!*.[jJ][sS][oO][nN]' -- "$cur"
                compgen -d -- "$cur")
            return
            ;;
        --output)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
            ;;
    esac
    local words
    if ((COMP_CWORD == 1)); then
        words="$(_parsurf_commands "$program") $(_parsurf_options "$program")"
    elif [[ $cur == -* ]]; then
        words=$(_parsurf_options "$program" "${COMP_WORDS[1]}")
    else
        return
    fi
    mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
}
complete -F _parsurf parsurf

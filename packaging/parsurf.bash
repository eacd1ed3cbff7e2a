# bash completion for parsurf: its commands, each command's options, the
# values of an option that takes one of a fixed set (the help shows them as
# "--shade sides|height"), the names of the examples after --example, and
# files after --load and --output. It asks the program itself each time
# (parsurf --help, parsurf COMMAND --help, parsurf examples), so it offers
# exactly what the parsurf being completed has. Nothing is offered where a
# value is typed by hand, nor after Qt's options (-style, -geometry...),
# which open the windows.
#
# The program is only ever run in those three ways, none of which opens a
# window, and for good measure without a display and with a time limit, so
# that TAB always comes back at once.

# PROGRAM ARGUMENTS...: what parsurf prints on standard output.
_parsurf_run() {
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
        timeout 1 "$@" 2>/dev/null </dev/null
}

# The option names of a help text, one a line.
_parsurf_options() {
    sed -nE 's/^ +(-[A-Za-z],)?(--[a-z][a-z0-9-]*).*/\2/p' <<<"$1"
}

# The commands of the program's help: an indented lower-case word, then its
# description.
_parsurf_commands() {
    sed -nE 's/^  ([a-z]+)  +[^ ].*/\1/p' <<<"$1"
}

# HELP OPTION: the values of OPTION when the help shows them as a set of
# lower-case words, "--axes box|triad|none"; nothing otherwise.
_parsurf_values() {
    local option=$2
    awk -v option="$option" '{
        name = $1; sub(/^-[A-Za-z],/, "", name)
        if (name == option && $2 ~ /^[a-z0-9][a-z0-9._-]*(\|[a-z0-9][a-z0-9._-]*)+$/) {
            gsub(/\|/, " ", $2); print $2; exit
        }
    }' <<<"$1"
}

_parsurf() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local program=${COMP_WORDS[0]/#\~/$HOME}
    COMPREPLY=()
    case $prev in
        --example)
            mapfile -t COMPREPLY < <(compgen -W "$(_parsurf_run "$program" examples |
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

    # The command: the first word that names one, after nothing but
    # "--" options and their values. Any other word before it (a Qt option
    # such as -style, which opens the windows) leaves nothing to offer.
    local help commands command='' i word
    help=$(_parsurf_run "$program" --help)
    commands=" $(_parsurf_commands "$help" | tr '\n' ' ') "
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $commands == *" $word "* ]]; then
            command=$word
            break
        fi
        [[ $word == --* || ($i -gt 1 && ${COMP_WORDS[i - 1]} == --*) ]] || return
    done
    [ -n "$command" ] && help=$(_parsurf_run "$program" "$command" --help)

    local words
    words=$(_parsurf_values "$help" "$prev")
    if [ -n "$words" ]; then
        :
    elif [ -z "$command" ]; then
        words="$commands $(_parsurf_options "$help")"
    elif [[ $cur == -* ]]; then
        words=$(_parsurf_options "$help")
    else
        return
    fi
    mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
}
complete -F _parsurf parsurf

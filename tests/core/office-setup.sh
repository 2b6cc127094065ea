#!/usr/bin/env bash
# Runs the office set-up of the README's server section as it stands, line by line, against the tests' cluster
# (VELMORA_PG_HOST, VELMORA_PG_PORT, VELMORA_PG_USER):
#   office-setup.sh set-up README TOOL WORKING_DB WORK CLERK...   the owner's home and each clerk's are under WORK
#   office-setup.sh clean README CLERK...                          removes what set-up made
# Only what an office has and the tests do not is put in: "dbhost" is the cluster's loopback address, the tool is
# the one just built, the README's sample clerk is each CLERK in turn, and the cluster's superuser is reached through
# the PG* variables. Each password is typed into the step's own standard input, as a person would.
set -euo pipefail
mode=$1 readme=$(realpath -- "$2")
shift 2

export PGHOST=$VELMORA_PG_HOST PGPORT=$VELMORA_PG_PORT PGUSER=$VELMORA_PG_USER
unset PGDATABASE PGPASSWORD XDG_CONFIG_HOME XDG_DATA_HOME
# Outside root runuser cannot change user; the cluster's superuser is then reached as this user.
if [ "$(id -u)" -ne 0 ]; then
    runuser() {
        while [ "$1" != -- ]; do shift; done
        shift
        "$@"
    }
    export -f runuser
fi

# The indented command lines of the section, a line ending in a backslash joined to the next.
mapfile -t steps < <(awk '/^## / { on = /^## An office.s server/ }
    on && /^    / { sub(/^    /, ""); line = line $0; if (sub(/\\$/, "", line)) next; print line; line = "" }' "$readme")
[ ${#steps[@]} -gt 0 ] || { echo "no set-up in $readme" >&2; exit 1; }

password() { printf "%s's pass word" "$1"; }
last_word() { printf '%s' "${1##* }"; }

# One step in a session of its own: without a terminal, the password prompts read the step's standard input.
run() {
    local input=$1 home=$2 step=$3
    echo "+ $step"
    printf '%s' "$input" | HOME=$home setsid -w bash -c "$step" 2>&1
}

if [ "$mode" = clean ]; then
    clerks=("$@")
    roles=() databases=()
    for step in "${steps[@]}"; do
        case $step in
        *"createuser "*--role*) roles=("${clerks[@]}" "${roles[@]}") ;;
        *"createuser "*) roles=("$(last_word "$step")" "${roles[@]}") ;;
        *"createdb "*) databases+=("$(last_word "$step")") ;;
        esac
    done
    args=()
    for database in "${databases[@]}"; do args+=(-c "DROP DATABASE IF EXISTS \"$database\" WITH (FORCE)"); done
    for role in "${roles[@]}"; do args+=(-c "DROP ROLE IF EXISTS \"$role\""); done
    PGOPTIONS='-c client_min_messages=warning' psql -X -q -v ON_ERROR_STOP=1 -d postgres "${args[@]}"
    exit 0
fi

tool=$(realpath -- "$1") working=$(realpath -- "$2") work=$(realpath -m -- "$3")
shift 3
clerks=("$@")
# Every user a step runs as may stand in the working folder.
cd /
sample=
mkdir -p "$work/owner/.local/share/Velmora/DataBase"
cp "$working" "$work/owner/.local/share/Velmora/DataBase/"
for step in "${steps[@]}"; do
    step=${step//build\/release\/tools\/velmora-server/$tool}
    step=${step//dbhost/127.0.0.1:$PGPORT}
    case $step in
    *"createuser "*--role*)
        sample=$(last_word "$step")
        for clerk in "${clerks[@]}"; do
            run "$(password "$clerk")"$'\n'"$(password "$clerk")"$'\n' "$work" "${step% *} $clerk"
        done
        ;;
    *"createuser "*--pwprompt*)
        role=$(last_word "$step")
        run "$(password "$role")"$'\n'"$(password "$role")"$'\n' "$work" "$step"
        ;;
    *"$tool settings "*)
        for clerk in "${clerks[@]}"; do
            mkdir -p "$work/$clerk"
            run "$(password "$clerk")"$'\n' "$work/$clerk" "${step//--user $sample /--user $clerk }"
        done
        ;;
    *"$tool "*--user*)
        owner=${step#*--user }
        owner=${owner%% *}
        run "$(password "$owner")"$'\n' "$work/owner" "$step"
        ;;
    *) run "" "$work" "$step" ;;
    esac
done

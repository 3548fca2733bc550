#!/bin/sh
# The game's layers, checked on every include: game/core (the foundation)
# includes nothing above it; script and battle sit on it and reach each
# other only through their public headers; game/shell (start-up, the world
# loop, menus, saves, options, dump) sits on top. tools/ and common/ take
# nothing from game/. Usage: check_layers.sh SOURCE_DIR
root=${1:-.}
status=0

# check FOLDER ALLOWED_PATTERN: every "game/..." include of the folder's
# files must match the pattern (an extended regular expression).
check() {
    folder=$1 allowed=$2
    bad=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"game/' "$root/$folder" \
        --include='*.h' --include='*.cpp' --include='*.cc' 2>/dev/null |
        grep -vE "#[[:space:]]*include[[:space:]]*\"($allowed)\"")
    if [ -n "$bad" ]; then
        echo "$folder includes what its layer may not:"
        echo "$bad"
        status=1
    fi
}

check game/core 'game/core/[a-z_]+\.h'
# game/web: the browser build's binding of the engine, in core's place.
check game/web 'game/core/[a-z_]+\.h'
check game/script 'game/core/[a-z_]+\.h|game/script/[a-z_]+\.h|game/battle/battle\.h'
check game/battle 'game/core/[a-z_]+\.h|game/battle/[a-z_]+\.h|game/script/script\.h'
check tools 'no game header'
check common 'no game header'

# Every folder under game/ is one of the layers above.
for dir in "$root"/game/*/; do
    case $(basename "$dir") in
    core | script | battle | shell | web) ;;
    *)
        echo "game/$(basename "$dir") is in no layer: add it to tests/layers/check_layers.sh"
        status=1
        ;;
    esac
done
exit $status

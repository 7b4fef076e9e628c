# The two builds of an SPRT or a gauntlet, sourced by both: base_ref (a commit of
# this repository) and the working tree as it stands, uncommitted changes included,
# each built outside the source tree and laid out as $work/base and $work/new, a
# vexil beside its own libmivo.so with no learned data. Sets root and work.
# SPRT_WORK=DIR keeps them in DIR (default: a fresh folder under /tmp).

root=$(git -C "$(dirname "${BASH_SOURCE[0]}")" rev-parse --show-toplevel)
base_commit=$(git -C "$root" rev-parse --verify --quiet "$base_ref^{commit}") ||
    { echo "sprt: $base_ref is no commit of $root" >&2; exit 2; }
work=${SPRT_WORK:-$(mktemp -d /tmp/vexil-sprt.XXXXXX)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
case "$work/" in
"$root"/*) echo "sprt: SPRT_WORK must lie outside the source tree" >&2; exit 2 ;;
esac

log() { echo "sprt: $*" >&2; }

build() { # source build-dir [more targets]
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXIL_TESTS=OFF \
        -DVEXIL_BENCH=ON >"$2.configure.log" 2>&1 ||
        { log "configuring $1 failed, see $2.configure.log"; exit 2; }
    cmake --build "$2" -j4 --target vexil mivo "${@:3}" >"$2.build.log" 2>&1 ||
        { log "building $1 failed, see $2.build.log"; exit 2; }
    # An old commit may have no bench; the test needs none.
    cmake --build "$2" -j4 --target brain_bench >>"$2.build.log" 2>&1 || true
}

# The program beside its own brain, with no learned data.
lay_out() { # build-dir folder
    mkdir -p "$2"
    cp "$1/bin/vexil" "$1/bin/libmivo.so" "$2/"
    rm -f "$2/vexil.dna"
}

signature() { # build-dir
    if [[ -x $1/bench/brain_bench ]]; then
        "$1/bench/brain_bench" | tail -n 1 | sed 's/.*signature //'
    else
        echo "(no bench)"
    fi
}

log "work folder $work"
rm -rf "$work/base-src"
mkdir -p "$work/base-src"
git -C "$root" archive "$base_commit" | tar -x -C "$work/base-src"
log "building base $(git -C "$root" log -1 --format='%h %s' "$base_commit")"
build "$work/base-src" "$work/base-build"
dirty=$(git -C "$root" status --porcelain --untracked-files=no | head -c1)
log "building new: the working tree at $(git -C "$root" log -1 --format=%h HEAD)${dirty:+ with changes}"
build "$root" "$work/new-build" referee
lay_out "$work/base-build" "$work/base"
lay_out "$work/new-build" "$work/new"
log "bench: new $(signature "$work/new-build"), base $(signature "$work/base-build")"


# What the screenshot scripts share, sourced by them: they set work (a scratch folder), log (the shell's
# stderr) and shell_pid, and name themselves in me.

# The shell closes in order; what it printed is kept when a step failed.
finish() {
    local status=$?
    if [[ -n $shell_pid ]] && kill -0 "$shell_pid" 2>/dev/null; then
        kill -TERM "$shell_pid" 2>/dev/null || true
        wait "$shell_pid" 2>/dev/null || true
    fi
    if [[ $status -ne 0 ]]; then
        echo "$me: failed; the shell's log: $log" >&2
    else
        rm -rf "$work"
    fi
}

# Waits up to SECONDS (30) for TEXT in the shell's log after the mark set by `mark`.
mark_at=0
mark() { mark_at=$(wc -c <"$log"); }
logged() {
    local text=$1 seconds=${2:-30}
    for ((i = 0; i < seconds * 10; ++i)); do
        tail -c +"$((mark_at + 1))" "$log" | grep -qF -- "$text" && return 0
        sleep 0.1
    done
    echo "$me: the shell never logged \"$text\"" >&2
    return 1
}

"""How much of one core a running process uses, read from /proc/<pid>/stat (user plus system time, its
threads included), for the end-to-end tests that check an idle window costs next to nothing."""
import os
import time


def _cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        stat = f.read()
    # The command name (field 2) may hold spaces and parentheses: the fields after it start past the last ')'.
    fields = stat[stat.rindex(")") + 2:].split()
    # utime and stime are fields 14 and 15 of the whole line, so 12 and 13 after the name.
    return int(fields[11]) + int(fields[12])


def cpu_share(pid, seconds):
    """The share of one core (0.25 = 25 %) the process used over the next `seconds` of wall time.

    Raises ProcessLookupError when the process is gone before or during the measurement."""
    if seconds <= 0:
        raise ValueError("seconds must be positive")
    ticks_per_second = os.sysconf("SC_CLK_TCK")
    try:
        before = _cpu_ticks(pid)
        start = time.monotonic()
        time.sleep(seconds)
        after = _cpu_ticks(pid)
        elapsed = time.monotonic() - start
    except FileNotFoundError:
        raise ProcessLookupError(pid) from None
    return (after - before) / ticks_per_second / elapsed

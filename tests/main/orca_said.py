# What Orca said, from its debug log: one utterance a line, from the log's
# line given on (1 = the first) to its end.
#   python3 orca_said.py <debug log> <first line>
import re
import sys

SPEECH = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - SPEECH OUTPUT: '(.*?)'(\{.*\}| .*)?$")

path, first = sys.argv[1], int(sys.argv[2])
with open(path, encoding="utf-8", errors="replace") as log:
    for number, line in enumerate(log, start=1):
        if number < first:
            continue
        match = SPEECH.match(line.rstrip("\n"))
        if match:
            print(match.group(1))

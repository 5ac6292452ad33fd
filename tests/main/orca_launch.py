# Starts Orca as /usr/bin/orca would, with two differences the test needs:
# its debug log goes, a line at a time, to the file named first (each thing
# Orca says appears there as "SPEECH OUTPUT: '...'"), and it does not refuse
# to start when another Orca of the same user runs elsewhere on the machine.
# The settings live in the directory named second.
#   python3 orca_launch.py <debug log> <settings dir>
import sys

from orca import debug

log_path, settings_dir = sys.argv[1], sys.argv[2]
debug.debugLevel = debug.LEVEL_INFO
debug.debugFile = open(log_path, "w", buffering=1)

from orca import orca  # noqa: E402  (after the log is in place: it logs as it loads)

manager = orca.getSettingsManager()
if not manager:
    sys.exit("Orca has no settings manager")
manager.activate(settings_dir, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())

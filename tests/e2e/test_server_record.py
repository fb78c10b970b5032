"""A detached X server (the Wine session's) is stopped through its record
only while that record names it beyond doubt: a stale record, whose process
id now belongs to another process or to another X server, signals nothing."""

import dataclasses
import errno
import os
import subprocess
import tempfile
import unittest
from unittest import mock

import xharness


class ServerRecord(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="server-record-")
        self.addCleanup(folder.cleanup)
        self.server = xharness.XServer(log_dir=folder.name, detached=True).start()
        self.addCleanup(self.server.stop)
        self.path = os.path.join(folder.name, "record.json")
        self.server.record().save(self.path)

    def test_the_recorded_server_is_stopped(self):
        record = xharness.ServerRecord.load(self.path)
        self.assertIsNone(record.why_not_ours())
        self.assertIn("stopped", record.stop())
        self.assertFalse(self.server.running(), "the recorded X server still runs")

    def test_a_stale_record_signals_nothing(self):
        other = subprocess.Popen(["sleep", "30"])
        self.addCleanup(other.wait)
        self.addCleanup(other.kill)
        record = xharness.ServerRecord.load(self.path)
        rows = {
            "another program has the process id": dataclasses.replace(
                record, pid=other.pid, start_time=xharness.process_start_time(other.pid)),
            "the process id was reused by a later Xvfb": dataclasses.replace(
                record, start_time=record.start_time - 1),
            "the server serves another display": dataclasses.replace(
                record, number=record.number + 1000),
        }
        for name, stale in rows.items():
            with self.subTest(name):
                self.assertIn("not signalled", stale.stop())
                self.assertIsNone(other.poll(), "an unrelated process was ended")
                self.assertTrue(self.server.running(), "the X server was ended by a stale record")

    def test_a_server_that_ends_before_the_signal_counts_as_stopped(self):
        record = xharness.ServerRecord.load(self.path)
        checked = record.why_not_ours

        def server_ends_after_the_check():
            reason = checked()
            self.server.process.kill()
            self.server.process.wait()  # reaped: the process id is free now
            return reason

        with mock.patch.object(xharness.ServerRecord, "why_not_ours",
                               side_effect=server_ends_after_the_check):
            self.assertIn("stopped", record.stop())


class FailedStart(unittest.TestCase):
    def test_a_server_that_cannot_be_started_leaves_nothing_open(self):
        folder = tempfile.TemporaryDirectory(prefix="server-start-")
        self.addCleanup(folder.cleanup)
        open_before = sorted(os.listdir("/proc/self/fd"))
        refused = OSError(errno.EAGAIN, "Resource temporarily unavailable")
        with mock.patch("subprocess.Popen", side_effect=refused):
            with self.assertRaisesRegex(xharness.HarnessError, "could not be started"):
                xharness.XServer(log_dir=folder.name).start()
        self.assertEqual(sorted(os.listdir("/proc/self/fd")), open_before,
                         "the pipe or the log file was left open")
        self.assertEqual(os.listdir(folder.name), [], "the server's log file was left behind")


if __name__ == "__main__":
    unittest.main(verbosity=2)

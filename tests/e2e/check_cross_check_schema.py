#!/usr/bin/env python3
"""The cross-check's JSON report against docs/telvor-cross-check.schema.json.

Runs telvor --cross-check on a copy of the small contest, with several sets of options, and
validates every document with a JSON Schema validator (Debian: python3-jsonschema). A
document the schema must refuse is tried too. Without the jsonschema module the check is
skipped (exit status 77), unless TELVOR_REQUIRE_JSONSCHEMA is set, as CI sets it.

usage: check_cross_check_schema.py TELVOR SCHEMA CONTEST_DIR
"""
import copy
import json
import os
import shutil
import subprocess
import sys
import tempfile

OPTION_SETS = [
    [],
    ["--window=3", "--time-limit=30", "--call-edits=1", "--penalty=2", "--need-log"],
    ["--partner-errors", "--ignore-rst", "--repeat-after=0", "-M", "-2"],
    ["--period=2027-01-05T06:00/2027-01-05T06:45", "--name=results"],
    ["--period=06:00/06:30", "--call-edits=0"],
]


def main():
    try:
        import jsonschema
    except ImportError:
        if os.environ.get("TELVOR_REQUIRE_JSONSCHEMA"):
            print("the jsonschema module is missing (Debian: python3-jsonschema)")
            return 1
        print("no jsonschema module: the cross-check report was not validated")
        return 77
    telvor, schema_path, contest = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    env = {k: v for k, v in os.environ.items() if not k.startswith(("LC_", "LANG"))}
    env["LC_ALL"] = "C"
    failures = 0
    last = None
    for options in OPTION_SETS:
        with tempfile.TemporaryDirectory() as work:
            logs = sorted(os.listdir(contest))
            for name in logs:
                shutil.copyfile(os.path.join(contest, name), os.path.join(work, name))
            run = subprocess.run([telvor, "--cross-check"] + options + logs, cwd=work, env=env,
                                 stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
            stem = next((o[len("--name="):] for o in options if o.startswith("--name=")),
                        "cross-check")
            report = os.path.join(work, stem + ".json")
            what = " ".join(options) or "no options"
            if not os.path.exists(report):
                print(f"{what}: telvor ended with {run.returncode} and wrote no report")
                failures += 1
                continue
            with open(report, "rb") as f:
                document = json.loads(f.read().decode("utf-8"))
            errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
            for error in errors[:5]:
                print(f"{what}: {error.json_path}: {error.message[:300]}")
            failures += 1 if errors else 0
            last = document
    if last is not None:
        broken = copy.deepcopy(last)
        checked = next(log for log in broken["logs"] if log["checked"])
        del checked["checked_score"]
        checked["checks"][0]["problems"] = ["late"]
        if not list(validator.iter_errors(broken)):
            print("a document without a checked score passed the schema")
            failures += 1
    print(f"{len(OPTION_SETS) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

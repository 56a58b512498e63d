#!/usr/bin/env python3
"""The JSON reports of the example logs and the real logs against docs/telvor-report.schema.json.

Runs telvor with --json on copies of each log, with several sets of options, and validates
every document, and the golden documents, with a JSON Schema validator (Debian:
python3-jsonschema). A document the schema must refuse is tried too, so that a validator that
passes everything cannot pass this check. Without the jsonschema module the check is skipped
(exit status 77), unless TELVOR_REQUIRE_JSONSCHEMA is set, as CI sets it.

usage: check_json_schema.py TELVOR SCHEMA GOLDEN_DIR LOG...
"""
import copy
import json
import os
import shutil
import subprocess
import sys
import tempfile

OPTION_SETS = [[], ["-W", "-D", "-M", "-Z23"], ["-2", "-ST", "-X", "-P", "-O"], ["-0", "-Z0"]]


def main():
    try:
        import jsonschema
    except ImportError:
        if os.environ.get("TELVOR_REQUIRE_JSONSCHEMA"):
            print("the jsonschema module is missing (Debian: python3-jsonschema)")
            return 1
        print("no jsonschema module: the JSON reports were not validated "
              "(Debian: apt-get install python3-jsonschema)")
        return 77
    telvor, schema_path, golden_dir, logs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failures = 0
    checked = 0

    def validate(document, what):
        nonlocal failures, checked
        checked += 1
        errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
        for error in errors[:5]:
            print(f"{what}: {error.json_path}: {error.message[:300]}")
        failures += 1 if errors else 0

    # The goldens hold @VERSION@ where the program writes its version.
    version = subprocess.run([telvor, "--version"], capture_output=True, check=True,
                             text=True).stdout.split()[-1]
    for name in sorted(os.listdir(golden_dir)):
        if name.endswith(".json"):
            with open(os.path.join(golden_dir, name), encoding="utf-8") as f:
                validate(json.loads(f.read().replace("@VERSION@", version)), "golden " + name)

    env = {k: v for k, v in os.environ.items() if not k.startswith(("LC_", "LANG"))}
    env["LC_ALL"] = "C"
    last = None
    for log in logs:
        for options in OPTION_SETS:
            with tempfile.TemporaryDirectory() as work:
                copy_path = os.path.join(work, os.path.basename(log))
                shutil.copyfile(log, copy_path)
                stem = os.path.splitext(os.path.basename(log))[0]
                run = subprocess.run([telvor, os.path.basename(log), "--json"] + options, cwd=work, env=env,
                                     stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
                what = f"{os.path.basename(log)} {' '.join(options)}"
                report = os.path.join(work, stem + ".json")
                if run.returncode != 0 or not os.path.exists(report):
                    print(f"{what}: telvor ended with {run.returncode} and wrote no report")
                    failures += 1
                    continue
                with open(report, "rb") as f:
                    document = json.loads(f.read().decode("utf-8"))
                validate(document, what)
                last = document

    # A document the schema refuses: the validator is no stand-in that passes everything.
    if last is not None:
        broken = copy.deepcopy(last)
        del broken["score"]
        broken["bands"][0]["qsos"] = "many"
        if not list(validator.iter_errors(broken)):
            print("a document without its score passed the schema")
            failures += 1
    print(f"{checked - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

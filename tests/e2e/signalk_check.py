#!/usr/bin/python3
"""A Signal K server (npm signalk-server, installed by scripts/install-signalk.sh) reads the
simulator's sentences over UDP on loopback: it must see own ship's position and every simulated
AIS vessel, with its position and name, under vessels/urn:mrn:imo:mmsi:MMSI.

The server is started on free loopback ports, with mDNS and its other interfaces off and every
socket bound to 127.0.0.1 (loopback_only.js), before the simulator, so that it hears the vessels' first static reports; both are stopped at the end.
"""
import argparse
import json
import math
import os
import re
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

TARGET = re.compile(r'^AIS target (\d+) class ([AB]) "([^"]*)" call sign (\S+) at '
                    r'(-?[\d.]+),(-?[\d.]+),')
OWN = (53.5, 8.1)


def free_port(kind):
    with socket.socket(socket.AF_INET, kind) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def vessels(http_port):
    url = f"http://127.0.0.1:{http_port}/signalk/v1/api/vessels/"
    try:
        with urllib.request.urlopen(url, timeout=2) as response:
            return json.load(response)
    except (OSError, ValueError):
        return None


def missing(found, targets):
    """What the server does not show yet."""
    gaps = []
    own = [v for k, v in found.items() if not k.startswith("urn:mrn:imo:mmsi:")]
    positions = [v.get("navigation", {}).get("position", {}).get("value") for v in own]
    if not any(p and abs(p["latitude"] - OWN[0]) < 1e-6 and abs(p["longitude"] - OWN[1]) < 1e-6
               for p in positions):
        gaps.append(f"own ship at {OWN} (self: {positions})")
    for mmsi, (name, latitude, longitude) in targets.items():
        vessel = found.get(f"urn:mrn:imo:mmsi:{mmsi}")
        if vessel is None:
            gaps.append(f"vessel {mmsi}")
            continue
        position = vessel.get("navigation", {}).get("position", {}).get("value")
        # Vessels move at most 20 kn: under 200 m in the seconds of the run.
        if not position or math.hypot(position["latitude"] - latitude,
                                      (position["longitude"] - longitude) *
                                      math.cos(math.radians(latitude))) * 111320 > 200:
            gaps.append(f"vessel {mmsi} at {latitude},{longitude}: {position}")
        if vessel.get("name") != name:
            gaps.append(f"vessel {mmsi} named {name!r}: {vessel.get('name')!r}")
    return gaps


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--install-script", required=True, help="scripts/install-signalk.sh")
    args = parser.parse_args()
    args.server = subprocess.run([args.install_script, "--dir"], capture_output=True, text=True,
                                 check=True).stdout.strip()
    program = os.path.join(args.server, "node_modules", "signalk-server", "bin", "signalk-server")
    if not os.path.exists(program):
        print(f"no Signal K server in {args.server}: run {args.install_script} (test.sh does)")
        return 1
    http_port, udp_port = free_port(socket.SOCK_STREAM), free_port(socket.SOCK_DGRAM)
    with tempfile.TemporaryDirectory() as config:
        settings = {
            "mdns": False, "ssl": False, "port": http_port,
            "interfaces": {name: False for name in (
                "appstore", "logfiles", "mfd_webapp", "nmea-tcp", "playground", "plugins", "tcp",
                "wasm", "webapps")},
            "pipedProviders": [{"id": "ezerozade", "enabled": True, "pipeElements": [{
                "type": "providers/simple",
                "options": {"logging": False, "type": "NMEA0183",
                            "subOptions": {"type": "udp", "port": str(udp_port)}}}]}],
        }
        with open(os.path.join(config, "settings.json"), "w") as out:
            json.dump(settings, out)
        loopback_only = os.path.join(os.path.dirname(os.path.abspath(__file__)), "loopback_only.js")
        server = subprocess.Popen(["node", "-r", loopback_only, program, "-c", config],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        simulator = None
        try:
            deadline = time.monotonic() + 40
            while vessels(http_port) is None:
                if time.monotonic() > deadline or server.poll() is not None:
                    print("the Signal K server did not answer:", server.stderr.read()
                          if server.poll() is not None else "(still starting)")
                    return 1
                time.sleep(0.25)
            simulator = subprocess.Popen(
                [args.cli, "simulate", "--port", f"udp:127.0.0.1:{udp_port}", "--seed", "3",
                 "--position", f"{OWN[0]},{OWN[1]}", "--ais-targets", "8", "--duration", "30"],
                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            targets = {}
            while len(targets) < 8:
                match = TARGET.match(simulator.stderr.readline())
                if match:
                    targets[int(match[1])] = (match[3], float(match[5]), float(match[6]))
            gaps = ["nothing"]
            deadline = time.monotonic() + 15
            while gaps and time.monotonic() < deadline:
                time.sleep(0.5)
                gaps = missing(vessels(http_port) or {}, targets)
            for gap in gaps:
                print("Signal K does not show", gap)
            print(("FAILED: " if gaps else "ok: ") + f"own ship and {len(targets)} vessels")
            return 1 if gaps else 0
        finally:
            for process in (simulator, server):
                if process is not None:
                    process.terminate()
                    try:
                        process.wait(timeout=5)
                    except subprocess.TimeoutExpired:
                        process.kill()
                        process.wait()


if __name__ == "__main__":
    sys.exit(main())

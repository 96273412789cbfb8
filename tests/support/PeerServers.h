// The independent servers of tests/net/websockets_peer.py (python3-websockets and Python's ssl), started
// with the simulator's certificates for one test and stopped with it.
#pragma once

#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <string>

namespace testsupport {

class PeerServers {
public:
    PeerServers()
        : process_({"/usr/bin/python3", SourcePath("tests/net/websockets_peer.py"),
                    Simulator::StateDir() + "/server.pem", Simulator::StateDir() + "/server-key.pem",
                    Simulator::StateDir() + "/wrong-ip.pem", Simulator::StateDir() + "/wrong-ip-key.pem"}) {
        std::string line;
        if (process_.Started() && process_.ReadLine(line, 20000))
            JsonDoc(&ports_).Parse(line);
    }

    // False when the servers did not start (no /usr/bin/python3 with python3-websockets).
    bool Started() { return Port("ws") != 0; }
    // A port of the first line: "ws", "wss", "tls4", "tls4WrongIp", "tls6", "tls6WrongIp"; 0 when absent.
    int Port(const char* name) {
        DataNode* node = ports_.FindChild(name);
        return node ? std::atoi(node->value.c_str()) : 0;
    }
    // The next report line of the WebSocket servers (one per ended connection) into a fresh node; false after
    // `guardMs`.
    bool ReadReport(DataNode& report, int guardMs) {
        std::string line;
        if (!process_.ReadLine(line, guardMs))
            return false;
        JsonDoc(&report).Parse(line);
        return true;
    }

private:
    ChildProcess process_;
    DataNode ports_;
};

}  // namespace testsupport

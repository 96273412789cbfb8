// The TLS transport against Python's ssl servers: IP hosts, IPv4 and IPv6, matched exactly against the
// certificate's IP addresses, with the chain still verified.
#include "net/TLSSocket.h"

#include "support/PeerServers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using testsupport::Simulator;

namespace {

class TLSSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Simulator::Available())
            GTEST_SKIP() << "needs the simulator's certificates (run through CTest)";
        peer_ = std::make_unique<testsupport::PeerServers>();
        ASSERT_TRUE(peer_->Started())
            << "the peer did not start: it needs /usr/bin/python3 with python3-websockets (tools/install-deps test)";
    }

    std::unique_ptr<testsupport::PeerServers> peer_;
};

// The server certificate names localhost, 127.0.0.1 and ::1; the wrong-IP one names the address 127.0.0.2
// and spells "127.0.0.1" as its common name and a DNS name, which an IP host must not match.
TEST_F(TLSSocketTest, IpHostMustBeAnIpAddressOfTheCertificate) {
    const struct {
        const char* host;
        const char* port;
        bool accepted;
    } cases[] = {
        {"127.0.0.1", "tls4", true},
        {"127.0.0.1", "tls4WrongIp", false},
        {"::1", "tls6", true},
        {"0:0:0:0:0:0:0:1", "tls6", true},  // another spelling of the same address
        {"::1", "tls6WrongIp", false},
        {"localhost", "tls4", true},  // a name still goes through the DNS names
    };
    for (const auto& c : cases) {
        const int port = peer_->Port(c.port);
        if (port == 0 && std::string(c.port).rfind("tls6", 0) == 0)
            continue;  // no IPv6 loopback on this host
        ASSERT_NE(port, 0) << c.port;
        TLSSocket socket(Simulator::CaFile());
        socket.SetTimeoutMs(5000);
        EXPECT_EQ(socket.Connect(c.host, port), c.accepted) << c.host << " on " << c.port << ": " << socket.error;
        socket.Disconnect();
    }
    // The right address from an authority the socket does not trust is refused all the same.
    TLSSocket untrusting(TLSSocket::kSystemCaBundle);
    untrusting.SetTimeoutMs(5000);
    EXPECT_FALSE(untrusting.Connect("127.0.0.1", peer_->Port("tls4")));
}

}  // namespace

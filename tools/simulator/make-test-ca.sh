#!/usr/bin/env bash
# Makes a throw-away certificate authority and the simulator's server certificates in the given folder:
#   ca.pem, ca-key.pem             the test CA that clients trust in tests
#   server.pem, server-key.pem     for "localhost", 127.0.0.1 and ::1, signed by the CA
#   wrong-host.pem, wrong-host-key.pem   for "wrong-host.invalid" only, signed by the CA (host-name checks)
#   wrong-ip.pem, wrong-ip-key.pem       for IP 127.0.0.2 only, signed by the CA; its common name and a DNS name
#                                        spell "127.0.0.1", which a client must not take for the address
# Usage: tools/simulator/make-test-ca.sh <folder>
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 <folder>" >&2
  exit 2
fi
dir=$1
mkdir -p "$dir"
work=$(mktemp -d "$dir/.ca.XXXXXX")
trap 'rm -rf "$work"' EXIT

cat >"$work/ca.cnf" <<'EOF'
[req]
distinguished_name = dn
prompt = no
x509_extensions = ca_ext
[dn]
CN = Market Terminal Test CA
[ca_ext]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
EOF

# server_cert <name> <common name> <subjectAltName>
server_cert() {
  cat >"$work/$1.cnf" <<EOF
[req]
distinguished_name = dn
prompt = no
[dn]
CN = $2
[ext]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = $3
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
EOF
  openssl req -new -newkey rsa:2048 -nodes -keyout "$work/$1-key.pem" -out "$work/$1.csr" \
    -config "$work/$1.cnf" 2>/dev/null
  openssl x509 -req -in "$work/$1.csr" -CA "$work/ca.pem" -CAkey "$work/ca-key.pem" -CAcreateserial \
    -CAserial "$work/ca.srl" -days 30 -sha256 -extfile "$work/$1.cnf" -extensions ext \
    -out "$work/$1.pem" 2>/dev/null
}

openssl req -x509 -new -newkey rsa:2048 -nodes -keyout "$work/ca-key.pem" -out "$work/ca.pem" \
  -days 30 -sha256 -config "$work/ca.cnf" 2>/dev/null
server_cert server localhost "DNS:localhost, IP:127.0.0.1, IP:::1"
server_cert wrong-host wrong-host.invalid "DNS:wrong-host.invalid"
server_cert wrong-ip 127.0.0.1 "DNS:127.0.0.1, IP:127.0.0.2"

# Moved in only when everything was made, so a half-made set never replaces a good one.
for file in ca.pem ca-key.pem server.pem server-key.pem wrong-host.pem wrong-host-key.pem wrong-ip.pem \
  wrong-ip-key.pem; do
  [[ $file == *key.pem ]] && chmod 600 "$work/$file"
  mv -f "$work/$file" "$dir/$file"
done

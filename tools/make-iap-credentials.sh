#!/bin/sh
# make-iap-credentials.sh DIR: the simulated coprocessor's test credentials, made fresh at build time:
# a test CA, an accessory certificate (DER) and key it signed, and a foreign certificate and key the CA
# never saw. Our own throwaway test material, never anyone's real credentials.
set -eu
dir=$1
mkdir -p "$dir"
cd "$dir"
days=3650
openssl req -x509 -newkey rsa:2048 -nodes -days $days -subj "/O=VelmoraUI Test/CN=VelmoraUI Test CA" \
    -keyout test-ca-key.pem -out test-ca.pem 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/O=VelmoraUI Test/CN=VelmoraUI Test Accessory" \
    -keyout accessory-key.pem -out accessory.csr 2>/dev/null
openssl x509 -req -in accessory.csr -CA test-ca.pem -CAkey test-ca-key.pem -CAcreateserial -days $days \
    -outform DER -out accessory.der 2>/dev/null
openssl req -x509 -newkey rsa:2048 -nodes -days $days -subj "/O=Elsewhere/CN=Foreign Accessory" \
    -keyout foreign-key.pem -outform DER -out foreign.der 2>/dev/null
rm -f accessory.csr test-ca.srl

/*
 * Reads credential files and does the signing and checking with OpenSSL. Files come in as plain
 * bytes, and each operation parses the key or certificate it needs anew, so no state is kept
 * between calls. Failures are not told apart: reading and signing give empty bytes, the two checks
 * give false. Whether a certificate chains to the CA and whether a signature matches it are
 * separate questions, and a caller who needs both must ask both.
 */
#include "sim/ipod/AuthCredentials.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace velmora::sim {

namespace {

// Turns an OpenSSL free function into a stateless deleter, so early returns release everything.
// The function must return void, which is why BIO_free_all is used: BIO_free returns int.
template <typename T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using MdContext = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;
using Store = std::unique_ptr<X509_STORE, Deleter<X509_STORE, X509_STORE_free>>;
using StoreContext = std::unique_ptr<X509_STORE_CTX, Deleter<X509_STORE_CTX, X509_STORE_CTX_free>>;

// d2i_X509 advances the pointer it is given, hence the local copy. Bytes that don't parse give a
// null Cert.
Cert FromDer(const AuthCredentials::Bytes& der) {
    const unsigned char* p = der.data();
    return Cert(der.empty() ? nullptr : d2i_X509(nullptr, &p, static_cast<long>(der.size())));
}

// The BIO reads straight from the vector without copying, so the bytes must outlive it.
Bio Memory(const AuthCredentials::Bytes& bytes) {
    return Bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
}

} // namespace

// Pass the same foreign flag here and to KeyFile, or the certificate and key will not belong
// together.
std::string AuthCredentials::CertificateFile(const std::string& folder, bool foreign) {
    return folder + (foreign ? "/foreign.der" : "/accessory.der");
}

std::string AuthCredentials::KeyFile(const std::string& folder, bool foreign) {
    return folder + (foreign ? "/foreign-key.pem" : "/accessory-key.pem");
}

// A file that cannot be opened gives empty bytes, the same as an empty file.
AuthCredentials::Bytes AuthCredentials::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

AuthCredentials::Bytes AuthCredentials::Sign(const Bytes& keyPem, const Bytes& message) {
    Bio bio = Memory(keyPem);
    Key key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    MdContext md(EVP_MD_CTX_new());
    if (!key || !md || EVP_DigestSignInit(md.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return {};
    size_t size = 0;
    // Called without a buffer, this gives only the largest size the signature can have. The second
    // call writes the signature and its true size, to which the vector is then cut.
    if (EVP_DigestSign(md.get(), nullptr, &size, message.data(), message.size()) != 1)
        return {};
    Bytes signature(size);
    if (EVP_DigestSign(md.get(), signature.data(), &size, message.data(), message.size()) != 1)
        return {};
    signature.resize(size);
    return signature;
}

bool AuthCredentials::CertificateTrusted(const Bytes& certificateDer, const Bytes& caPem) {
    Cert cert = FromDer(certificateDer);
    Bio bio = Memory(caPem);
    Cert ca(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    Store store(X509_STORE_new());
    // Declared after the store so that it is destroyed first, as it refers to the store.
    StoreContext context(X509_STORE_CTX_new());
    if (!cert || !ca || !store || !context || X509_STORE_add_cert(store.get(), ca.get()) != 1)
        return false;
    // No intermediate certificates are passed, so the chain can be built only from the certificate
    // and the CA in the store.
    if (X509_STORE_CTX_init(context.get(), store.get(), cert.get(), nullptr) != 1)
        return false;
    // The result can also be negative on an error, so only 1 counts as success.
    return X509_verify_cert(context.get()) == 1;
}

// Takes the public key from the certificate and checks the signature over the unhashed message;
// hashing happens inside, as in Sign. It says nothing about who issued the certificate.
bool AuthCredentials::SignatureValid(const Bytes& certificateDer, const Bytes& message,
                                     const Bytes& signature) {
    Cert cert = FromDer(certificateDer);
    Key key(cert ? X509_get_pubkey(cert.get()) : nullptr);
    MdContext md(EVP_MD_CTX_new());
    if (!key || !md || signature.empty() ||
        EVP_DigestVerifyInit(md.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(md.get(), signature.data(), signature.size(), message.data(), message.size()) ==
           1;
}

} // namespace velmora::sim

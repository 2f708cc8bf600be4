// Sha256 from OpenSSL's libcrypto, which picks the processor's SHA instructions when it has them.
#include "core/file_hash.h"

#include <openssl/evp.h>

#include <new>

namespace tandrel {

namespace {

// Fetched once: a digest named at each start is looked up again under the library's lock.
const EVP_MD* sha256Digest()
{
#if OPENSSL_VERSION_NUMBER >= 0x30000000L
    static const EVP_MD* const digest = [] {
        const EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
        return fetched ? fetched : EVP_sha256();
    }();
    return digest;
#else
    return EVP_sha256();
#endif
}

} // namespace

struct Sha256::State {
    struct Free {
        void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
    };
    // Null when the allocation fails; the constructor checks for it.
    std::unique_ptr<EVP_MD_CTX, Free> context{EVP_MD_CTX_new()};
};

Sha256::Sha256() : state_(std::make_unique<State>())
{
    if (!state_->context)
        throw std::bad_alloc();
    reset();
}

void Sha256::reset()
{
    if (EVP_DigestInit_ex(state_->context.get(), sha256Digest(), nullptr) != 1)
        throw std::bad_alloc();
}

// Defaulted at a point where State is complete, as deleting it requires; Free then releases the
// context.
Sha256::~Sha256() = default;

void Sha256::update(const void* bytes, std::size_t n)
{
    EVP_DigestUpdate(state_->context.get(), bytes, n);
}

std::array<std::uint8_t, 32> Sha256::finish()
{
    std::array<std::uint8_t, 32> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(state_->context.get(), digest.data(), &length);
    reset();
    return digest;
}

} // namespace tandrel

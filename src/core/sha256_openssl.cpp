// Sha256 from OpenSSL's libcrypto, which picks the processor's SHA instructions when it has them.
#include "core/file_hash.h"

#include <openssl/evp.h>

#include <new>

namespace tandrel {

struct Sha256::State {
    struct Free {
        void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
    };
    // Null when the allocation fails; the constructor checks for it.
    std::unique_ptr<EVP_MD_CTX, Free> context{EVP_MD_CTX_new()};
};

Sha256::Sha256() : state_(std::make_unique<State>())
{
    if (!state_->context || EVP_DigestInit_ex(state_->context.get(), EVP_sha256(), nullptr) != 1)
        throw std::bad_alloc();
}

// Defaulted at a point where State is complete, as deleting it requires; Free then releases the
// context.
Sha256::~Sha256() = default;

void Sha256::update(const void* bytes, std::size_t n)
{
    EVP_DigestUpdate(state_->context.get(), bytes, n);
}

// Finalizes the context, so no update may follow; the digest is the 32 bytes of SHA-256.
std::array<std::uint8_t, 32> Sha256::finish()
{
    std::array<std::uint8_t, 32> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(state_->context.get(), digest.data(), &length);
    return digest;
}

} // namespace tandrel

// Sha256 from the system's cryptography provider (CNG), so that no library comes with the program.
#include "core/file_hash.h"

#include <windows.h>

#include <bcrypt.h>

#include <new>

namespace tandrel {

struct Sha256::State {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr; // reusable: a finish starts it again
    bool given = false; // data given since the last finish
    ~State()
    {
        if (hash)
            BCryptDestroyHash(hash);
        if (algorithm)
            BCryptCloseAlgorithmProvider(algorithm, 0);
    }
};

Sha256::Sha256() : state_(std::make_unique<State>())
{
    if (BCryptOpenAlgorithmProvider(&state_->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0
        || BCryptCreateHash(state_->algorithm, &state_->hash, nullptr, 0, nullptr, 0,
                            BCRYPT_HASH_REUSABLE_FLAG)
            < 0)
        throw std::bad_alloc();
}

Sha256::~Sha256() = default;

void Sha256::update(const void* bytes, std::size_t n)
{
    // CNG takes at most 4 GiB a call.
    auto* p = static_cast<PUCHAR>(const_cast<void*>(bytes));
    state_->given = true;
    while (n > 0) {
        const ULONG part = n > 0x40000000 ? 0x40000000 : static_cast<ULONG>(n);
        BCryptHashData(state_->hash, p, part, 0);
        p += part;
        n -= part;
    }
}

std::array<std::uint8_t, 32> Sha256::finish()
{
    std::array<std::uint8_t, 32> digest{};
    BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    state_->given = false;
    return digest;
}

void Sha256::reset()
{
    // A reusable hash starts again only at a finish.
    if (state_->given)
        finish();
}

} // namespace tandrel

/*
 * Follows the DOS header's pointer to the new header and tells the format by its signature, giving
 * a reason in place of a result when either step fails.
 */
#include "core/version/new_header.h"

#include "core/version/module_format.h"

namespace tandrel {

Found<NewHeader> findNewHeader(const ModuleBytes::Region& file)
{
    using R = Found<NewHeader>;
    const auto dosMagic = file.u16(0);
    const auto offset = file.u32(format::dosNewHeaderOffset);
    if (!dosMagic || *dosMagic != format::dosMagic || !offset)
        return R::none("not a module");
    const auto signature = file.u16(*offset);
    if (!signature)
        return R::none("not a module");
    switch (*signature) {
    case format::neSignature: return NewHeader{NewHeader::Kind::ne, *offset};
    case format::leSignature: return NewHeader{NewHeader::Kind::le, *offset};
    case format::lxSignature: return R::none("OS/2 module");
    default: break;
    }
    // The other signatures take two bytes, PE's takes four: "PE" must be followed by two zero
    // bytes to count.
    const auto pe = file.u32(*offset);
    if (pe && *pe == format::peSignature)
        return NewHeader{NewHeader::Kind::pe, *offset};
    return R::none("not a module");
}

} // namespace tandrel

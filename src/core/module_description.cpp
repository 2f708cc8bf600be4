/*
 * Flattens a scanned module into ordered label and value pairs. Control runs once down the
 * optional parts of the module; each part adds its lines, a "none" line with the reason it failed,
 * or nothing when it was not looked for. Nothing is stored between calls, so the order of the
 * appends is the order a reader sees.
 */
#include "core/module_description.h"

#include <cstdio>

namespace tandrel {

namespace {

std::string joined(const std::vector<std::string>& parts)
{
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : ", ") + p;
    return out.empty() ? "none" : out;
}

std::string none(std::string_view reason)
{
    return "none (" + std::string(reason) + ")";
}

} // namespace

std::string hex4(std::uint16_t value)
{
    // Four digits and the terminator fit, since a 16-bit value ends at FFFF; 1033 gives "0409".
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
    return text;
}

DetailLines detailLines(const ScannedModule& module)
{
    DetailLines lines;
    const ModuleText& text = module.text;
    lines.emplace_back(
        "Version", text.kind == ModuleText::Kind::version ? text.text : text.text + " (" + text.reason + ")");
    if (module.details) {
        const ModuleDetails& d = *module.details;
        if (d.kind) {
            lines.emplace_back("Format", formatName(d.kind->format));
            lines.emplace_back("Machine", machineName(*d.kind));
            if (d.kind->timeStamp)
                lines.emplace_back("Time stamp", utcTimeText(*d.kind->timeStamp));
            // Other formats get no line at all, rather than a misleading "no".
            if (d.kind->format == ModuleFormat::pe32 || d.kind->format == ModuleFormat::pe32Plus)
                lines.emplace_back("Signed", d.kind->certificate ? "yes" : "no");
        } else {
            lines.emplace_back("Format", none(d.kind.reason));
        }
        if (d.fixed) {
            lines.emplace_back("Product version", formatVersion(d.fixed->product));
            lines.emplace_back("Flags", joined(fileFlagNames(d.fixed->flags)));
            lines.emplace_back("File OS", fileOsName(d.fixed->fileOs));
            lines.emplace_back("File type", fileTypeName(d.fixed->fileType));
        }
        // Missing strings are explained only when d.version holds something; without it the line
        // is left out.
        if (d.strings) {
            lines.emplace_back("Language",
                               hex4(d.strings->language) + ", code page " + hex4(d.strings->codePage));
            for (const auto& field : stringFields) {
                const std::string& value = (*d.strings).*field.member;
                if (!value.empty())
                    lines.emplace_back(field.name, value);
            }
        } else if (d.version) {
            lines.emplace_back("Strings", none(d.strings.reason));
        }
        // The outer test asks whether a comparison was made, the dereference what it found.
        if (d.fileVersionDiffers)
            lines.emplace_back("FileVersion differs", *d.fileVersionDiffers ? "yes" : "no");
    }
    // Two layers: an empty optional adds no line, while a hash that failed gives its reason.
    if (module.sha256)
        lines.emplace_back("SHA-256", *module.sha256 ? **module.sha256 : none(module.sha256->reason));
    return lines;
}

} // namespace tandrel

/*
 * Turns a scanned module into labelled lines for people and into JSON members, both driven by one
 * constant table. Each row pairs its names with a lambda that picks a value out of the module or
 * returns nothing. The two writers walk the rows in order, skip those that have no name for their
 * output or no value for this module, and then switch on the value's form. A new form therefore
 * needs a case in both switches.
 */
#include "core/module_description.h"

#include "core/text.h"

#include <array>

namespace tandrel {

namespace {

using Value = std::optional<FieldValue>;

Value text(std::string value)
{
    return FieldValue{FieldForm::text, std::move(value), 0, nullptr};
}

// Copies the view, so the value does not depend on how long the reason's characters live.
Value reason(std::string_view why)
{
    return FieldValue{FieldForm::reason, std::string(why), 0, nullptr};
}

Value of(FieldForm form, std::int64_t number)
{
    return FieldValue{form, {}, number, nullptr};
}

// Null both when the details are absent and when they hold no kind, so a lambda can test and
// dereference in one expression. The pointer leads into the module and must not outlive it.
const ModuleKind* kindOf(const ScannedModule& m)
{
    return m.details && m.details->kind ? &*m.details->kind : nullptr;
}

const FixedFileInfo* fixedOf(const ScannedModule& m)
{
    return m.details && m.details->fixed ? &*m.details->fixed : nullptr;
}

const StringInfo* stringsOf(const ScannedModule& m)
{
    return m.details && m.details->strings ? &*m.details->strings : nullptr;
}

// Limits "Signed" to the PE formats: for another format the field is left out instead of saying
// no.
bool isPe(const ModuleKind& kind)
{
    return kind.format == ModuleFormat::pe32 || kind.format == ModuleFormat::pe32Plus;
}

using Text = ModuleText::Kind;

// Each part of the details is there when it was read; a part that was not says why, once:
// the format for the whole module, the strings only where a version was read.
constexpr ModuleField fields[] = {
    {"Version", nullptr, true,
     [](const ScannedModule& m) {
         // A text X that is no version, with the reason Y, becomes "X (Y)" on one line. The JSON
         // gives the kind and the reason as members of their own, in the rows below.
         return text(m.text.kind == Text::version ? m.text.text : m.text.text + " (" + m.text.reason + ")");
     }},
    {nullptr, "kind", true, [](const ScannedModule& m) { return text(kindName(m.text.kind)); }},
    {nullptr, "reason", true,
     [](const ScannedModule& m) { return m.text.kind != Text::version ? text(m.text.reason) : Value(); }},
    {nullptr, "modified", true,
     [](const ScannedModule& m) {
         // Both tests are needed: the time matters only where it stands in for a version, and it
         // may be missing even then.
         return m.text.kind == Text::date && m.text.modifiedSeconds
             ? text(isoUtcTime(*m.text.modifiedSeconds))
             : Value();
     }},
    {"Format", "format", true,
     [](const ScannedModule& m) { return kindOf(m) ? text(formatName(kindOf(m)->format)) : Value(); }},
    {"Machine", "machine", true,
     [](const ScannedModule& m) { return kindOf(m) ? text(machineName(*kindOf(m))) : Value(); }},
    {"Time stamp", "time_stamp", false,
     [](const ScannedModule& m) {
         // Tests whether a stamp is there, not its number, so a stamp of 0 is still given.
         return kindOf(m) && kindOf(m)->timeStamp ? of(FieldForm::utcSeconds, *kindOf(m)->timeStamp)
                                                  : Value();
     }},
    {"Signed", "signed", false,
     [](const ScannedModule& m) {
         return kindOf(m) && isPe(*kindOf(m)) ? of(FieldForm::yesNo, kindOf(m)->certificate) : Value();
     }},
    {"Format", "details_reason", false,
     [](const ScannedModule& m) {
         // Shares the label "Format" with the row above, but the two conditions exclude each
         // other: a kind gives that row, details without a kind give this one, and absent details
         // give neither.
         return m.details && !m.details->kind ? reason(m.details->kind.reason) : Value();
     }},
    {"Product version", "product_version", false,
     [](const ScannedModule& m) { return fixedOf(m) ? text(formatVersion(fixedOf(m)->product)) : Value(); }},
    {"Flags", "flags", false,
     [](const ScannedModule& m) {
         // Given even when no flag is set: the text then says "none" and the JSON holds an empty
         // array, which tells it from a module without fixed information.
         return fixedOf(m) ? of(FieldForm::flagNames, fixedOf(m)->flags) : Value();
     }},
    {"File OS", "file_os", false,
     [](const ScannedModule& m) { return fixedOf(m) ? text(fileOsName(fixedOf(m)->fileOs)) : Value(); }},
    {"File type", "file_type", false,
     [](const ScannedModule& m) { return fixedOf(m) ? text(fileTypeName(fixedOf(m)->fileType)) : Value(); }},
    {"Language", nullptr, false,
     [](const ScannedModule& m) {
         // One line in the text where the JSON has two members: 0x0409 and 0x04E4 give "0409, code
         // page 04E4".
         return stringsOf(m)
             ? text(hex4(stringsOf(m)->language) + ", code page " + hex4(stringsOf(m)->codePage))
             : Value();
     }},
    {nullptr, "language", false,
     [](const ScannedModule& m) { return stringsOf(m) ? text(hex4(stringsOf(m)->language)) : Value(); }},
    {nullptr, "code_page", false,
     [](const ScannedModule& m) { return stringsOf(m) ? text(hex4(stringsOf(m)->codePage)) : Value(); }},
    {"Strings", "strings", false,
     [](const ScannedModule& m) {
         return stringsOf(m) ? FieldValue{FieldForm::strings, {}, 0, stringsOf(m)} : Value();
     }},
    {"Strings", "strings_reason", false,
     [](const ScannedModule& m) {
         return m.details && !m.details->strings && m.details->version ? reason(m.details->strings.reason)
                                                                       : Value();
     }},
    {"FileVersion differs", "file_version_differs", false,
     [](const ScannedModule& m) {
         // The outer test asks whether the comparison has a result, the dereference takes it: a
         // false result is written as "no", a missing one leaves the field out.
         return m.details && m.details->fileVersionDiffers
             ? of(FieldForm::yesNo, *m.details->fileVersionDiffers)
             : Value();
     }},
    {"SHA-256", "sha256", true,
     [](const ScannedModule& m) { return m.sha256 && *m.sha256 ? text(**m.sha256) : Value(); }},
    {"SHA-256", "sha256_reason", true,
     [](const ScannedModule& m) { return m.sha256 && !*m.sha256 ? reason(m.sha256->reason) : Value(); }},
};

std::string joinedFlags(std::uint32_t flags)
{
    std::string out;
    // The separator goes before each name but the first: an empty out takes "debug" as it is, then
    // ", " and "patched".
    for (const auto& name : fileFlagNames(flags))
        out += (out.empty() ? "" : ", ") + name;
    return out.empty() ? "none" : out;
}

} // namespace

// Views the array without copying it. The extern declaration in the header gives this const object
// external linkage; without it the name would stay local to this source.
const std::span<const ModuleField> moduleFields = fields;

std::string hex4(std::uint16_t value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text(4, '0');
    // Fills from the last digit to the first, taking the low four bits and shifting them out:
    // 0x0409 yields 9, 0, 4, 0 and so reads "0409". Small values keep their leading zeros, since
    // the loop runs four times whatever the value.
    for (int i = 3; i >= 0; --i, value = static_cast<std::uint16_t>(value >> 4))
        text[static_cast<std::size_t>(i)] = digits[value & 0xF];
    return text;
}

DetailLines detailLines(const ScannedModule& module)
{
    DetailLines lines;
    for (const ModuleField& field : moduleFields) {
        if (!field.label)
            continue;
        // Not const, so that the text can be moved into its line below.
        auto value = field.value(module);
        if (!value)
            continue;
        switch (value->form) {
        case FieldForm::text: lines.emplace_back(field.label, std::move(value->text)); break;
        case FieldForm::reason: lines.emplace_back(field.label, "none (" + value->text + ")"); break;
        case FieldForm::yesNo: lines.emplace_back(field.label, value->number ? "yes" : "no"); break;
        case FieldForm::utcSeconds:
            // The number travels as a signed 64-bit value, which holds every unsigned 32-bit one,
            // so the cast back loses nothing of a 32-bit stamp.
            lines.emplace_back(field.label, utcTimeText(static_cast<std::uint32_t>(value->number)));
            break;
        case FieldForm::flagNames:
            lines.emplace_back(field.label, joinedFlags(static_cast<std::uint32_t>(value->number)));
            break;
        case FieldForm::strings:
            // One field gives several lines here, each labelled with the string's own name. The
            // row's label is never printed, yet it must not be null, or the test at the top of the
            // loop would skip the strings altogether.
            for (const auto& string : stringFields) {
                const std::string& s = value->strings->*string.member;
                if (!s.empty())
                    lines.emplace_back(string.name, s);
            }
            break;
        }
    }
    return lines;
}

void writeModuleMembers(JsonWriter& json, const ScannedModule& module, bool allDetails)
{
    for (const ModuleField& field : moduleFields) {
        if (!field.member || (!allDetails && !field.baseline))
            continue;
        const auto value = field.value(module);
        if (!value)
            continue;
        // Written only once a value is known to exist, since a key must be followed by its value.
        json.key(field.member);
        switch (value->form) {
        case FieldForm::text:
        // The reason goes out bare, without the "none (...)" of the text; the member's own name
        // tells that it is a reason.
        case FieldForm::reason: json.string(value->text); break;
        case FieldForm::yesNo: json.boolean(value->number != 0); break;
        case FieldForm::utcSeconds: json.number(value->number); break;
        case FieldForm::flagNames:
            json.beginArray();
            for (const auto& name : fileFlagNames(static_cast<std::uint32_t>(value->number)))
                json.string(name);
            json.endArray();
            break;
        case FieldForm::strings:
            // The object is written even when every string in it is empty, giving {}, where the
            // text would show no line at all.
            json.beginObject();
            for (const auto& string : stringFields) {
                const std::string& s = value->strings->*string.member;
                if (!s.empty())
                    json.member(string.name, s); // decoded by the reader: always valid UTF-8
            }
            json.endObject();
            break;
        }
    }
}

} // namespace tandrel

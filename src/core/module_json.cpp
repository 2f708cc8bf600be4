#include "core/module_json.h"

#include "core/base64.h"
#include "core/module_description.h"
#include "core/text.h"

#include <cstdio>
#include <utility>

namespace tandrel {

void putText(Json& object, const std::string& key, std::string_view bytes)
{
    object[key] = utf8ForDisplay(bytes);
    if (!isValidUtf8(bytes))
        object[key + "_base64"] = base64(bytes);
}

JsonArrayWriter::JsonArrayWriter(Json head, const std::string& key, Write write) : write_(std::move(write))
{
    head[key] = Json::array();
    head_ = head.dump(2);
    // The empty array and the document's end: "[]\n}".
    head_.resize(head_.size() - 4);
}

void JsonArrayWriter::add(const Json& element)
{
    // Two levels in: every line of the element four blanks further. A string in JSON
    // holds no line end of its own, so each one is a line's.
    const std::string dumped = element.dump(2);
    text_.assign(any_ ? std::string_view(",\n    ") : std::string_view(head_));
    if (!any_)
        text_ += "[\n    ";
    any_ = true;
    text_.reserve(text_.size() + dumped.size() + dumped.size() / 8);
    for (std::size_t at = 0;;) {
        const std::size_t end = dumped.find('\n', at);
        if (end == std::string::npos) {
            text_.append(dumped, at);
            break;
        }
        text_.append(dumped, at, end + 1 - at);
        text_ += "    ";
        at = end + 1;
    }
    write_(text_);
}

void JsonArrayWriter::finish()
{
    if (any_)
        write_("\n  ]\n}\n");
    else
        write_(head_ + "[]\n}\n");
}

void putModule(Json& object, const ModuleText& module)
{
    object["kind"] = kindName(module.kind);
    if (module.kind != ModuleText::Kind::version)
        object["reason"] = module.reason;
    if (module.kind == ModuleText::Kind::date && module.modifiedSeconds)
        object["modified"] = isoUtcTime(*module.modifiedSeconds);
}

std::optional<IoError> notRead(const ScannedModule& module)
{
    const ModuleText& text = module.text;
    if (text.outcome == ModuleText::Outcome::readFailed || text.outcome == ModuleText::Outcome::notOpenable) {
        if (text.openError == folderErrorCode)
            return IoError(folderErrorCode, "is a folder, not a file");
        return IoError(text.openError, text.reason);
    }
    if (module.sha256 && !*module.sha256)
        return IoError(0, std::string(module.sha256->reason));
    return std::nullopt;
}

void putModuleExtras(Json& object, const ScannedModule& module, bool allDetails)
{
    if (module.details && !allDetails) {
        if (module.details->kind) {
            object["format"] = formatName(module.details->kind->format);
            object["machine"] = machineName(*module.details->kind);
        }
    } else if (module.details) {
        const ModuleDetails& d = *module.details;
        if (d.kind) {
            object["format"] = formatName(d.kind->format);
            object["machine"] = machineName(*d.kind);
            if (d.kind->timeStamp)
                object["time_stamp"] = *d.kind->timeStamp;
            if (d.kind->format == ModuleFormat::pe32 || d.kind->format == ModuleFormat::pe32Plus)
                object["signed"] = d.kind->certificate;
        } else {
            object["details_reason"] = std::string(d.kind.reason);
        }
        if (d.fixed) {
            object["product_version"] = formatVersion(d.fixed->product);
            object["flags"] = fileFlagNames(d.fixed->flags);
            object["file_os"] = fileOsName(d.fixed->fileOs);
            object["file_type"] = fileTypeName(d.fixed->fileType);
        }
        if (d.strings) {
            object["language"] = hex4(d.strings->language);
            object["code_page"] = hex4(d.strings->codePage);
            Json strings = Json::object();
            for (const auto& field : stringFields) {
                const std::string& value = (*d.strings).*field.member;
                if (!value.empty())
                    strings[field.name] = value; // decoded by the reader: always valid UTF-8
            }
            object["strings"] = std::move(strings);
        } else if (d.version) {
            object["strings_reason"] = std::string(d.strings.reason);
        }
        if (d.fileVersionDiffers)
            object["file_version_differs"] = *d.fileVersionDiffers;
    }
    if (module.sha256) {
        if (*module.sha256)
            object["sha256"] = **module.sha256;
        else
            object["sha256_reason"] = std::string(module.sha256->reason);
    }
}

} // namespace tandrel

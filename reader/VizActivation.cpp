/*
 * Turns a program id or class id into a live object without the registry classes the component
 * itself uses. Each lookup reads the registry file afresh into a map of default values, follows
 * the program id to its class id, and the class id to its library path. Creation then loads that
 * library, asks it for a class factory and lets the factory make the object. Keys in the map are
 * lower case, so names are lowered before they are looked up.
 */
#include "reader/VizActivation.h"

#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

// Reads the registry file that RegistryStore writes: "V", key, name, kind, hex data, separated by tabs, keys and
// names in lower case with %XX escapes.
namespace {

// The root as it is spelled at the front of a key in the file; the lookups put it before the path
// they want.
constexpr const char* ClassesRoot = "80000000:";

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Goes over the text once, so a decoded percent sign is not read again: "%2541" gives "%41". A
// percent sign without two hex digits after it stays as it is.
std::string unescaped(const std::string& field)
{
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '%' && i + 2 < field.size() && hexDigit(field[i + 1]) >= 0 && hexDigit(field[i + 2]) >= 0) {
            text += char(hexDigit(field[i + 1]) * 16 + hexDigit(field[i + 2]));
            i += 2;
        } else {
            text += field[i];
        }
    }
    return text;
}

// The default text value of every key under the classes root, and the keys' names.
std::map<std::string, std::string> defaultTexts()
{
    std::map<std::string, std::string> texts;
    // A file that cannot be opened gives no lines and so an empty map, which callers see as a
    // class that is not registered.
    std::ifstream file(VizRegistryPath(), std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        // Only default values pass, those with an empty name. A line whose data is empty splits
        // into four fields, as getline gives none after a last tab, and is left out too.
        if (fields.size() != 5 || fields[0] != "V" || !fields[2].empty())
            continue;
        std::string data;
        const std::string& hex = fields[4];
        // Two digits make one byte, so "2f00" gives a slash and a zero byte; the closing zero is
        // then dropped.
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            data += char(hexDigit(hex[i]) * 16 + hexDigit(hex[i + 1]));
        if (!data.empty() && data.back() == '\0')
            data.pop_back();
        // A later line for the same key replaces the earlier one.
        texts[unescaped(fields[1])] = data;
    }
    return texts;
}

std::string lowerAscii(const std::u16string& text)
{
    std::string lower;
    // Units outside ASCII become a question mark, which keeps one byte for each unit.
    for (char16_t c : text)
        lower += c < 0x80 ? char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) : '?';
    return lower;
}

std::u16string fromAscii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The class id of a program id, or the class id itself.
std::string classIdOf(const std::map<std::string, std::string>& texts, const std::u16string& progIdOrClsid)
{
    // The brace alone decides here; whether the rest is a well-formed class id is left to
    // VizGuidFromString.
    if (!progIdOrClsid.empty() && progIdOrClsid.front() == u'{')
        return lowerAscii(progIdOrClsid);
    const auto found = texts.find(ClassesRoot + lowerAscii(progIdOrClsid) + "\\clsid");
    if (found == texts.end())
        return {};
    // The stored value is upper case, as guidText writes it, while the class id key in the file is
    // lower case.
    return lowerAscii(fromAscii(found->second));
}

} // namespace

std::string VizRegistryPath()
{
    // A variable that is set but empty counts as not set, here and for the configuration folder.
    if (const char* overridden = std::getenv("VELMORA_MACHINE_REGISTRY"); overridden && *overridden)
        return overridden;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/velmora/machine-registry";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config/velmora/machine-registry";
}

bool VizGuidFromString(const std::u16string& text, GUID& guid)
{
    // {8-4-4-4-12}
    if (text.size() != 38 || text.front() != u'{' || text.back() != u'}')
        return false;
    std::vector<int> nibbles;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        // The opening brace is at 0, so the groups of 8, 4, 4 and 4 digits put the dashes at 9,
        // 14, 19 and 24.
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (text[i] != u'-')
                return false;
            continue;
        }
        // The range is tested before the cut to char; otherwise U+0130 would lose its high byte
        // and pass as the digit 0.
        const int digit = text[i] < 0x80 ? hexDigit(char(text[i])) : -1;
        if (digit < 0)
            return false;
        nibbles.push_back(digit);
    }
    auto take = [&](size_t from, size_t count) {
        std::uint64_t value = 0;
        for (size_t i = from; i < from + count; ++i)
            value = value * 16 + std::uint64_t(nibbles[i]);
        return value;
    };
    // Reached only with all 32 digits read, so a text that is refused leaves guid unchanged.
    guid.Data1 = std::uint32_t(take(0, 8));
    guid.Data2 = std::uint16_t(take(8, 4));
    guid.Data3 = std::uint16_t(take(12, 4));
    for (size_t i = 0; i < 8; ++i)
        guid.Data4[i] = std::uint8_t(take(16 + 2 * i, 2));
    return true;
}

std::string VizInprocServerPath(const std::u16string& progIdOrClsid)
{
    const auto texts = defaultTexts();
    const std::string clsid = classIdOf(texts, progIdOrClsid);
    if (clsid.empty())
        return {};
    const auto found = texts.find(ClassesRoot + std::string("clsid\\") + clsid + "\\inprocserver32");
    return found == texts.end() ? std::string() : found->second;
}

HRESULT VizCreateInstance(const std::u16string& progIdOrClsid, IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    const auto texts = defaultTexts();
    const std::string clsidText = classIdOf(texts, progIdOrClsid);
    GUID clsid{};
    // Catches an unknown program id as well, as classIdOf then gives an empty text.
    if (!VizGuidFromString(fromAscii(clsidText), clsid))
        return REGDB_E_CLASSNOTREG;
    const auto server = texts.find(ClassesRoot + std::string("clsid\\") + clsidText + "\\inprocserver32");
    if (server == texts.end())
        return REGDB_E_CLASSNOTREG;
    // Kept loaded for the life of the process, as objects and their code may outlive any one caller.
    void* library = dlopen(server->second.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return CO_E_DLLNOTFOUND;
    using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
    // Found by its plain name, which is why the header declares it extern "C" and exported.
    auto getClassObject = reinterpret_cast<GetClassObject>(dlsym(library, "DllGetClassObject"));
    if (!getClassObject)
        return CO_E_ERRORINDLL;
    IClassFactory* factory = nullptr;
    HRESULT hr = getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(outer, iid, object);
    // The factory is needed for this one call and is released whether or not it made an object; a
    // created object holds its own reference.
    factory->Release();
    return hr;
}

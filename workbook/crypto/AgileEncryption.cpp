// Agile encryption ([MS-OFFCRYPTO] 2.3.4.10 to 2.3.4.15): the EncryptionInfo
// XML names the hash, the cipher and the salts; the password's hash is
// iterated spinCount times, and keys for the verifier and for the package's
// secret key are derived from it with fixed block keys.
#include <expat.h>

#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "ByteReader.h"
#include "DefaultPassword.h"
#include "OoxmlDecryption.h"
#include "Primitives.h"

namespace lanxi::workbook::crypto {

namespace {

constexpr std::size_t kSegmentSize = 4096;
// The most rounds [MS-OFFCRYPTO] allows: more is a file meant to hang us.
constexpr std::uint32_t kMostSpins = 10000000;

constexpr std::string_view kVerifierInputBlock("\xfe\xa7\xd2\x76\x3b\x4b\x9e\x79", 8);
constexpr std::string_view kVerifierValueBlock("\xd7\xaa\x0f\x6d\x30\x61\x34\x4e", 8);
constexpr std::string_view kKeyValueBlock("\x14\x6e\x0b\xe7\xab\xac\xd0\xd6", 8);

[[noreturn]] void Unsupported() {
    throw WorkbookError("工作簿使用了不支持的加密方式");
}

std::string Base64(std::string_view text) {
    std::string bytes;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z') {
            value = c - 'A';
        } else if (c >= 'a' && c <= 'z') {
            value = c - 'a' + 26;
        } else if (c >= '0' && c <= '9') {
            value = c - '0' + 52;
        } else if (c == '+') {
            value = 62;
        } else if (c == '/') {
            value = 63;
        } else if (c == '=' || c == ' ' || c == '\r' || c == '\n' || c == '\t') {
            continue;
        } else {
            throw WorkbookError(kBrokenHeader);
        }
        bits = bits << 6 | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>(bits >> count & 0xFF);
        }
    }
    return bytes;
}

// The attributes of <keyData> or of the password's <encryptedKey>.
struct Parameters {
    bool seen = false;
    std::string salt;
    HashAlgorithm hash = HashAlgorithm::Sha1;
    std::size_t blockSize = 0;
    std::size_t keyBytes = 0;
    std::uint32_t spinCount = 0;
    std::string verifierInput, verifierValue, keyValue;  // encrypted
};

// A header's field that is not what it must be, named as the XML names it.
[[noreturn]] void Invalid(std::string_view field, std::string_view what) {
    throw WorkbookError("文件已损坏（加密信息的 " + std::string(field) + " " + std::string(what) +
                        "）");
}

std::uint32_t Number(std::string_view field, const char* text) {
    std::uint32_t value = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    // Too large to read is not 0, as from_chars leaves it.
    if (error == std::errc::result_out_of_range) Invalid(field, "超出范围");
    if (error != std::errc() || stop != end) Invalid(field, "不是数字");
    return value;
}

// AES keys only: a key size read from the file is never allocated unchecked.
std::size_t KeyBytes(const char* text) {
    const std::uint32_t bits = Number("keyBits", text);
    if (bits != 128 && bits != 192 && bits != 256) {
        Invalid("keyBits", "为 " + std::to_string(bits) + "，不是 AES 的密钥长度");
    }
    return bits / 8;
}

HashAlgorithm HashNamed(std::string_view name) {
    if (name == "SHA1" || name == "SHA-1") return HashAlgorithm::Sha1;
    if (name == "SHA256") return HashAlgorithm::Sha256;
    if (name == "SHA384") return HashAlgorithm::Sha384;
    if (name == "SHA512") return HashAlgorithm::Sha512;
    if (name == "MD5") return HashAlgorithm::Md5;
    Unsupported();
}

void Read(const char** attributes, Parameters& parameters) {
    parameters.seen = true;
    for (const char** a = attributes; a[0] != nullptr; a += 2) {
        const std::string_view name = a[0];
        const std::string_view value = a[1];
        if (name == "saltValue") {
            parameters.salt = Base64(value);
        } else if (name == "hashAlgorithm") {
            parameters.hash = HashNamed(value);
        } else if (name == "blockSize") {
            parameters.blockSize = Number(name, a[1]);
        } else if (name == "keyBits") {
            parameters.keyBytes = KeyBytes(a[1]);
        } else if (name == "spinCount") {
            parameters.spinCount = Number(name, a[1]);
            if (parameters.spinCount > kMostSpins) {
                Invalid(name, "超过 " + std::to_string(kMostSpins) + " 次上限");
            }
        } else if (name == "cipherAlgorithm") {
            if (value != "AES") Unsupported();
        } else if (name == "cipherChaining") {
            if (value != "ChainingModeCBC") Unsupported();
        } else if (name == "encryptedVerifierHashInput") {
            parameters.verifierInput = Base64(value);
        } else if (name == "encryptedVerifierHashValue") {
            parameters.verifierValue = Base64(value);
        } else if (name == "encryptedKeyValue") {
            parameters.keyValue = Base64(value);
        }
    }
}

std::string_view LocalName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon == nullptr ? name : colon + 1;
}

struct Description {
    Parameters keyData;
    Parameters password;
    std::optional<WorkbookError> error;  // thrown by a handler, kept until parsing stops
};

void XMLCALL StartElement(void* user, const char* name, const char** attributes) {
    auto& description = *static_cast<Description*>(user);
    if (description.error) return;
    try {
        const std::string_view local = LocalName(name);
        if (local == "keyData") {
            Read(attributes, description.keyData);
        } else if (local == "encryptedKey") {
            // The password's key encryptor; certificates have other elements.
            Read(attributes, description.password);
        }
    } catch (const WorkbookError& error) {
        description.error = error;
    }
}

void XMLCALL RefuseDoctype(void* user, const char*, const char*, const char*, int) {
    static_cast<Description*>(user)->error = WorkbookError(kBrokenHeader);
}

Description Describe(std::string_view xml) {
    Description description;
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                        XML_ParserFree);
    if (!parser) throw WorkbookError(kOutOfMemory);
    XML_SetUserData(parser.get(), &description);
    XML_SetStartElementHandler(parser.get(), StartElement);
    XML_SetStartDoctypeDeclHandler(parser.get(), RefuseDoctype);
    const auto status = XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), XML_TRUE);
    if (description.error) throw *description.error;
    if (status != XML_STATUS_OK || !description.keyData.seen || !description.password.seen) {
        throw WorkbookError(kBrokenHeader);
    }
    return description;
}

// `bytes` cut or padded with 0x36 to `size`, as keys and vectors are.
std::string Fit(std::string bytes, std::size_t size) {
    bytes.resize(size, '\x36');
    return bytes;
}

std::string Decrypted(std::string_view key, std::string_view iv, std::string bytes) {
    AesDecrypt(key, AesChaining::Cbc, iv, bytes.data(), bytes.size() / 16 * 16);
    return bytes;
}

}  // namespace

void DecryptAgilePackage(std::string_view xml, std::string& package) {
    const Description description = Describe(xml);
    const Parameters& keyData = description.keyData;
    const Parameters& password = description.password;
    if (keyData.keyBytes == 0 || password.keyBytes == 0 || keyData.blockSize != 16 ||
        password.blockSize != 16) {
        throw WorkbookError(kBrokenHeader);
    }

    const std::string hash =
        SpinHash(password.hash, Hash(password.hash, {password.salt, kDefaultPasswordUtf16}),
                 password.spinCount);
    const auto keyFor = [&](std::string_view block) {
        return Fit(Hash(password.hash, {hash, block}), password.keyBytes);
    };
    const std::string iv = Fit(password.salt, password.blockSize);
    const std::string input =
        Decrypted(keyFor(kVerifierInputBlock), iv, password.verifierInput).substr(0, 16);
    const std::string value = Decrypted(keyFor(kVerifierValueBlock), iv, password.verifierValue)
                                  .substr(0, HashSize(password.hash));
    if (Hash(password.hash, {input}) != value) throw WorkbookError(kPasswordReason);
    const std::string key =
        Fit(Decrypted(keyFor(kKeyValueBlock), iv, password.keyValue), keyData.keyBytes);

    const std::uint64_t size = TakePackageSize(package);
    for (std::size_t at = 0, segment = 0; at < package.size(); at += kSegmentSize, ++segment) {
        const std::string segmentIv = Fit(
            Hash(keyData.hash, {keyData.salt, LittleEndian32(static_cast<std::uint32_t>(segment))}),
            keyData.blockSize);
        const std::size_t length = std::min(kSegmentSize, package.size() - at) / 16 * 16;
        AesDecrypt(key, AesChaining::Cbc, segmentIv, package.data() + at, length);
    }
    package.resize(static_cast<std::size_t>(size));
}

}  // namespace lanxi::workbook::crypto

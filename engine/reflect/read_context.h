#pragma once
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Object;
class Asset;
}

namespace engine::reflect {

using Json = nlohmann::json;
class Registry;

// What field readers need from whoever is loading a file: references and error reporting.
// The loader knows the file, the object path and the field, so readers only say what was wrong.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    virtual const Registry& registry() const = 0;
    // Resolves "#id" (an object) or "#id:Type" (a component). accepts tells whether a candidate has the
    // wanted C++ type; without ":Type" the first accepted component of the object is taken when
    // wantComponent is set. Returns null after reporting an error when nothing fits.
    virtual Object* ResolveObject(const std::string& ref, bool wantComponent,
                                  const std::function<bool(Object*)>& accepts) = 0;
    // Loads or reuses the asset "@path"; null after reporting an error when it cannot.
    virtual std::shared_ptr<Asset> LoadAsset(const std::string& ref) = 0;
    virtual void Error(const std::string& message) = 0;
    // Narrows the field path in messages: rows[2].name
    virtual void PushPath(const std::string& part) = 0;
    virtual void PopPath() = 0;
};

// Scoped PushPath/PopPath.
class PathScope {
public:
    PathScope(ReadContext& ctx, const std::string& part) : ctx_(ctx) { ctx_.PushPath(part); }
    ~PathScope() { ctx_.PopPath(); }

private:
    ReadContext& ctx_;
};

// Short description of a JSON value's kind for messages: "a string", "an array of 2"...
std::string DescribeJson(const Json& j);

}  // namespace engine::reflect

#pragma once

// Definition texts as a program carries them, from the test's own strings, for app::loadForm.
#include "app/window/form_loader.h"

#include <map>
#include <memory>
#include <string>

// `texts` by resource name ("TFORM32", "TFORM32.inherited"); errors name the resources.
inline app::CarriedTexts CarriedTextsOf(std::map<std::string, std::string> texts)
{
    auto held = std::make_shared<const std::map<std::string, std::string>>(std::move(texts));
    return [held](const std::string& name) -> std::optional<app::CarriedText> {
        const auto found = held->find(name);
        if (found == held->end())
            return std::nullopt;
        const std::string& text = found->second;
        return app::CarriedText{
            menu::DefinitionBytes(std::vector<std::uint8_t>(text.begin(), text.end())), {}};
    };
}

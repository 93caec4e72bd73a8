/*
 * Describes the UI components to the reflection registry: the names of their enum values, how a
 * sprite is read from JSON, and the fields and operations each type offers by name. Everything
 * happens in one function that fills the registry passed in and keeps no state of its own. The
 * strings are written by hand beside the C++ members, so they form a separate set of names that
 * data can rely on. Renaming a member here does not rename its string, and a new member or enum
 * value stays unknown to the registry until it gets an entry.
 */
#include "engine/ui/register.h"

#include "engine/reflect/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_system.h"

namespace engine {

// Enums and the sprite reader come first, then the component types that use them. The modal card
// components get no entry, as they are put together in code.
void RegisterUITypes(reflect::Registry& r) {
    r.enumeration<ImageType>("ImageType", {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
    // The chosen method decides how Image reads fillOrigin: the two straight fills only tell 0
    // from any other value, while the radial one clamps it to 0 to 3 and picks a starting side.
    r.enumeration<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                             {"Vertical", FillMethod::Vertical},
                                             {"Radial360", FillMethod::Radial360}});
    r.enumeration<TextAnchor>("TextAnchor",
                              {{"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
                               {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
                               {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                               {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
                               {"LowerRight", TextAnchor::LowerRight}});
    // "Overflow" occurs in both wrap enums. Each list is tied to its own C++ type, so the shared
    // name does not mix them up.
    r.enumeration<HorizontalWrap>("HorizontalWrap", {{"Wrap", HorizontalWrap::Wrap}, {"Overflow", HorizontalWrap::Overflow}});
    r.enumeration<VerticalWrap>("VerticalWrap", {{"Truncate", VerticalWrap::Truncate}, {"Overflow", VerticalWrap::Overflow}});
    r.enumeration<SliderDirection>("SliderDirection", {{"LeftToRight", SliderDirection::LeftToRight},
                                                       {"RightToLeft", SliderDirection::RightToLeft},
                                                       {"BottomToTop", SliderDirection::BottomToTop},
                                                       {"TopToBottom", SliderDirection::TopToBottom}});
    // Each string equals its enumerator's name. Keep the existing strings when an enumerator is
    // renamed, or data that uses the old name no longer matches.
    r.enumeration<TweenKind>("TweenKind", {{"Move", TweenKind::Move}, {"LocalMove", TweenKind::LocalMove},
                                           {"AnchorMove", TweenKind::AnchorMove}, {"Scale", TweenKind::Scale},
                                           {"Rotate", TweenKind::Rotate}, {"LocalRotate", TweenKind::LocalRotate},
                                           {"Fade", TweenKind::Fade}, {"Color", TweenKind::Color},
                                           {"Text", TweenKind::Text}});
    r.enumeration<LoopType>("LoopType", {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo},
                                         {"Incremental", LoopType::Incremental}});
    // Linear plus the In, Out and InOut forms of ten curves, 31 names in all. A new curve needs
    // all three of its forms added here.
    r.enumeration<Ease>(
        "Ease", {{"Linear", Ease::Linear},         {"InSine", Ease::InSine},         {"OutSine", Ease::OutSine},
                 {"InOutSine", Ease::InOutSine},   {"InQuad", Ease::InQuad},         {"OutQuad", Ease::OutQuad},
                 {"InOutQuad", Ease::InOutQuad},   {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
                 {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},       {"OutQuart", Ease::OutQuart},
                 {"InOutQuart", Ease::InOutQuart}, {"InQuint", Ease::InQuint},       {"OutQuint", Ease::OutQuint},
                 {"InOutQuint", Ease::InOutQuint}, {"InExpo", Ease::InExpo},         {"OutExpo", Ease::OutExpo},
                 {"InOutExpo", Ease::InOutExpo},   {"InCirc", Ease::InCirc},         {"OutCirc", Ease::OutCirc},
                 {"InOutCirc", Ease::InOutCirc},   {"InBack", Ease::InBack},         {"OutBack", Ease::OutBack},
                 {"InOutBack", Ease::InOutBack},   {"InElastic", Ease::InElastic},   {"OutElastic", Ease::OutElastic},
                 {"InOutElastic", Ease::InOutElastic}, {"InBounce", Ease::InBounce}, {"OutBounce", Ease::OutBounce},
                 {"InOutBounce", Ease::InOutBounce}});

    // Sprites: {"type": "Sprite", "file": "ui/panel.png"} under content/.
    r.asset<Sprite>("Sprite", [](const reflect::Json& j, reflect::ReadContext& ctx) -> std::shared_ptr<Sprite> {
        // The order of the two tests matters: the value is looked up only once the key is known to
        // exist. A missing key and a value that is not a string, such as a number, give the same
        // message.
        if (!j.contains("file") || !j["file"].is_string()) {
            ctx.Error("a sprite needs \"file\": the PNG under content/");
            return nullptr;
        }
        // A load that throws is turned into an error on the read context, so one bad picture does
        // not unwind out of the reader. An exception not derived from std::exception would still
        // pass through.
        try {
            return Sprite::Load(ContentPath(j["file"].get<std::string>()));
        } catch (const std::exception& e) {
            ctx.Error(e.what());
            // An Image left with a null sprite still draws, as a rectangle in its plain colour.
            return nullptr;
        }
    });

    // Only the authored inputs are listed. The computed rectangle and screen matrix are left out
    // because Layout overwrites them. Stretch sets the two anchors, the position and the size but
    // not the pivot, so a pivot given in data survives it.
    r.type<RectTransform>("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .opFn<>("Stretch", [](RectTransform& t) { t.Stretch(); });
    // Ad cards use sorting order 30000 and dialogs 30100, so an authored canvas has to stay below
    // 30000 to remain under both.
    r.type<Canvas>("Canvas")
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    // ignoreParentGroups is the one field here without a matching setter operation, so it can be
    // reached as a field only.
    r.type<CanvasGroup>("CanvasGroup")
        .field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
        .op("SetAlpha", &CanvasGroup::SetAlpha)
        .op("SetInteractable", &CanvasGroup::SetInteractable)
        .op("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
    // Has no fields to set; the entry makes the type known by name.
    r.type<RectMask>("RectMask");
    // Graphic is abstract, so this entry serves as the base for Image and Text below, which name
    // it as their second template argument and do not repeat its two fields. stateTint is left out
    // because it is runtime state: DrawColor multiplies it in, so a red of 0.8 under a tint of 0.5
    // draws as 0.4.
    r.type<Graphic>("Graphic").field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
    // The member type is published as "imageType"; in sprite JSON the key "type" already names the
    // kind of object. Setting the field fillAmount bypasses the setter: SetFillAmount(1.5) stores
    // 1, while a field value of 1.5 stays 1.5 and is clamped only when drawn.
    r.type<Image, Graphic>("Image")
        .field("sprite", &Image::sprite)
        .field("imageType", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect)
        .op("SetFillAmount", &Image::SetFillAmount);
    // color and raycastTarget come from the Graphic entry. The text can be changed both as a field
    // and through SetText.
    r.type<Text, Graphic>("Text")
        .field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("horizontalOverflow", &Text::horizontalOverflow)
        .field("verticalOverflow", &Text::verticalOverflow)
        .field("lineSpacing", &Text::lineSpacing)
        .field("richText", &Text::richText)
        .op("SetText", &Text::SetText);
    // onClick is listed as a field, so its listeners can be part of the data, and Click is offered
    // as an operation beside it.
    r.type<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("targetGraphic", &Button::targetGraphic)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .op("SetInteractable", &Button::SetInteractable)
        .op("Click", &Button::Click);
    // value is exposed twice, as a plain member and through SetValue. Only the operation runs the
    // setter's code.
    r.type<Slider>("Slider")
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("interactable", &Slider::interactable)
        .field("direction", &Slider::direction)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .op("SetValue", &Slider::SetValue);
    // The scroll position has no field of its own; the vertical one is offered through the
    // operation at the end.
    r.type<ScrollRect>("ScrollRect")
        .field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("inertia", &ScrollRect::inertia)
        .field("decelerationRate", &ScrollRect::decelerationRate)
        .field("clamped", &ScrollRect::clamped)
        .op("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
    // The end values are split by kind of data: from and to, an alpha pair, a colour pair and a
    // text, next to the kind field. The operations come in a plain set and a ById set that do not
    // match one to one: Play, Pause and Rewind have no ById form, and RestartAllById has no plain
    // one.
    r.type<TweenAnimation>("TweenAnimation")
        .field("id", &TweenAnimation::id)
        .field("kind", &TweenAnimation::kind)
        .field("target", &TweenAnimation::target)
        .field("from", &TweenAnimation::from)
        .field("to", &TweenAnimation::to)
        .field("fromAlpha", &TweenAnimation::fromAlpha)
        .field("toAlpha", &TweenAnimation::toAlpha)
        .field("fromColor", &TweenAnimation::fromColor)
        .field("toColor", &TweenAnimation::toColor)
        .field("text", &TweenAnimation::text)
        .field("useFrom", &TweenAnimation::useFrom)
        .field("duration", &TweenAnimation::duration)
        .field("delay", &TweenAnimation::delay)
        .field("ease", &TweenAnimation::ease)
        .field("loops", &TweenAnimation::loops)
        .field("loopType", &TweenAnimation::loopType)
        .field("autoPlay", &TweenAnimation::autoPlay)
        .field("ignoreTimeScale", &TweenAnimation::ignoreTimeScale)
        .op("Play", &TweenAnimation::Play)
        .op("PlayForward", &TweenAnimation::PlayForward)
        .op("PlayBackward", &TweenAnimation::PlayBackward)
        .op("Pause", &TweenAnimation::Pause)
        .op("Restart", &TweenAnimation::Restart)
        .op("Complete", &TweenAnimation::Complete)
        .op("Kill", &TweenAnimation::Kill)
        .op("Rewind", &TweenAnimation::Rewind)
        .op("RestartById", &TweenAnimation::RestartById)
        .op("CompleteById", &TweenAnimation::CompleteById)
        .op("PlayForwardById", &TweenAnimation::PlayForwardById)
        .op("PlayBackwardById", &TweenAnimation::PlayBackwardById)
        .op("KillById", &TweenAnimation::KillById)
        .op("RestartAllById", &TweenAnimation::RestartAllById);
}

}  // namespace engine

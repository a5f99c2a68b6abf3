/*
 * Describes the widgets, pictures, fonts and text fields to a TypeRegistry under "Engine." names,
 * so that they can be made and changed by name. RegisterWidgetTypes runs one describing function
 * for each group. Most properties bind straight to a class's getters and setters; small adapters
 * cover style records, which are changed one member at a time, and pictures, which are named by
 * address. Describing the fonts also registers the importers that make font assets from files.
 */
#include <fmt/core.h>

#include "platform/assets/importer.h"
#include "platform/graphics/shading/material.h"
#include "platform/reflection/describe.h"
#include "platform/ui/package/ui_package.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/text/font.h"
#include "platform/ui/text/text_field.h"
#include "platform/ui/widgets/progress_bar.h"
#include "platform/ui/widgets/ui_button.h"
#include "platform/ui/widgets/ui_graph.h"
#include "platform/ui/widgets/ui_list.h"
#include "platform/ui/widgets/ui_loader.h"

namespace tarvex::ui {
namespace {

// Each of these makes one member of an object's style record a property of the object.
template <auto kMember>
void AddStyle(ClassBuilder<UIGraph>& type, std::string_view name) {
  using Value = std::remove_cvref_t<decltype(ShapeStyle().*kMember)>;
  // The member is a template argument, so the lambdas need no capture, and Value is stripped of
  // const and reference, so that they deal in plain copies.
  type.Property(
      name, [](const UIGraph& graph) { return graph.Style().*kMember; },
      [](UIGraph& graph, Value value) {
        // Style() gives read access only, so one member is changed in a copy of the whole record
        // and the copy goes through SetStyle. Setting BorderWidth thus leaves the other members as
        // they were, and setting three properties restyles the graph three times.
        ShapeStyle style = graph.Style();
        style.*kMember = std::move(value);
        graph.SetStyle(style);
      });
}

template <auto kMember>
void AddFormat(ClassBuilder<TextField>& type, std::string_view name) {
  using Value = std::remove_cvref_t<decltype(TextFormat().*kMember)>;
  type.Property(
      name, [](const TextField& field) { return field.Format().*kMember; },
      [](TextField& field, Value value) {
        // The same copy, change and set as for shapes, so that the field gets the new format
        // through its own setter.
        TextFormat format = field.Format();
        format.*kMember = std::move(value);
        field.SetFormat(format);
      });
}

// Turns the empty result of GetPicture into an error that names the address, so callers can use
// the picture without a check.
Ref<UITexture> RequirePicture(std::string_view url) {
  Ref<UITexture> picture = UIPackage::GetPicture(url);
  if (!picture) throw Error(fmt::format("No loaded UI package has the picture \"{}\".", url));
  return picture;
}

// Reading relies on the texture's name: an address that was set reads back unchanged only where
// the name is that address. No picture reads as the empty string, which the Picture property takes
// in turn as "no picture".
std::string UrlOf(const Ref<UITexture>& picture) { return picture ? picture->Name() : std::string(); }

// UIDrawable is described here, with the properties that graphs, images and text fields have in
// common, because those classes name it as their base.
void DescribeGraph(TypeRegistry& types) {
  types.Class<UIDrawable, UIObject>("Engine.UIDrawable")
      .Property("Color", &UIDrawable::GetColor, &UIDrawable::SetColor)
      .Property("ShaderName", &UIDrawable::ShaderName, &UIDrawable::SetShaderName)
      .Property("Material", &UIDrawable::GetMaterial, &UIDrawable::SetMaterial);

  types.Enum<Shape>("Engine.UIShape",
                    {{"Rectangle", Shape::Rectangle}, {"Ellipse", Shape::Ellipse}, {"Polygon", Shape::Polygon}});
  types.Enum<Gradient>("Engine.UIGradient",
                       {{"None", Gradient::None}, {"Linear", Gradient::Linear}, {"Radial", Gradient::Radial}});
  // The builder is kept in a variable because AddStyle takes it by reference. A new member of
  // ShapeStyle needs a line below to become a property.
  auto graph = types.Class<UIGraph, UIDrawable>("Engine.UIGraph");
  graph.Constructor<>();
  AddStyle<&ShapeStyle::shape>(graph, "Shape");
  AddStyle<&ShapeStyle::cornerRadius>(graph, "CornerRadius");
  AddStyle<&ShapeStyle::points>(graph, "Points");
  AddStyle<&ShapeStyle::gradient>(graph, "Gradient");
  AddStyle<&ShapeStyle::gradientColor>(graph, "GradientColor");
  AddStyle<&ShapeStyle::gradientAngle>(graph, "GradientAngle");
  AddStyle<&ShapeStyle::borderWidth>(graph, "BorderWidth");
  AddStyle<&ShapeStyle::borderColor>(graph, "BorderColor");
  AddStyle<&ShapeStyle::shadowColor>(graph, "ShadowColor");
  AddStyle<&ShapeStyle::shadowBlur>(graph, "ShadowBlur");
  AddStyle<&ShapeStyle::shadowOffset>(graph, "ShadowOffset");
}

void DescribePictures(TypeRegistry& types) {
  types.Enum<DestroyMode>("Engine.DestroyMode",
                          {{"Destroy", DestroyMode::Destroy}, {"LeaveToOwner", DestroyMode::LeaveToOwner}});
  // With the native texture alone, the owner keeps it and the region is the whole texture. Width
  // and Height are read-only, as they come from the region.
  types.Class<UITexture, Object>("Engine.UITexture")
      .Constructor<Ref<Texture>, DestroyMode, std::optional<Rect>>(Default(DestroyMode::LeaveToOwner), Default(Any{}))
      .Property("NativeTexture", &UITexture::NativeTexture)
      .Property("Width", &UITexture::Width)
      .Property("Height", &UITexture::Height)
      .Method("Dispose", &UITexture::Dispose);

  // Texture takes a UITexture and Picture an address, but both end in SetTexture, so the later one
  // wins. An unknown address throws before the image is touched, and the old picture stays.
  types.Class<UIImage, UIDrawable>("Engine.UIImage")
      .Constructor<>()
      .Property("Texture", &UIImage::GetTexture, &UIImage::SetTexture)
      .Property(
          "Picture", [](const UIImage& image) { return UrlOf(image.GetTexture()); },
          [](UIImage& image, std::string_view url) { image.SetTexture(url.empty() ? nullptr : RequirePicture(url)); });

  types.Class<MovieClip, UIImage>("Engine.MovieClip")
      .Constructor<>()
      .Property(
          "Frames",
          [](const MovieClip& clip) {
            // The list is built anew for each read, so changing it does not change the clip; the
            // clip changes when a list is set.
            std::vector<std::string> urls;
            for (const Ref<UITexture>& frame : clip.Frames()) urls.push_back(UrlOf(frame));
            return urls;
          },
          [](MovieClip& clip, const std::vector<std::string>& urls) {
            // All the addresses are looked up before SetFrames is called. If the third of five is
            // missing, the error leaves the clip with its old frames instead of half of the new
            // ones.
            std::vector<Ref<UITexture>> frames;
            for (const std::string& url : urls) frames.push_back(RequirePicture(url));
            clip.SetFrames(std::move(frames));
          })
      .Property("Frame", &MovieClip::Frame, &MovieClip::SetFrame)
      .Property("Interval", &MovieClip::Interval, &MovieClip::SetInterval)
      .Property("Playing", &MovieClip::Playing, &MovieClip::SetPlaying);

  types.Enum<FillMode>("Engine.FillMode", {{"None", FillMode::None},
                                           {"Scale", FillMode::Scale},
                                           {"Cover", FillMode::Cover},
                                           {"ScaleFree", FillMode::ScaleFree}});
  // Loaders come from the factory function and not from a plain constructor. Url and Texture
  // exclude each other: setting Texture empties Url, and setting a new Url gives up the texture.
  // Content, ContentObject and HasError can only be read, since the loader itself keeps them up to
  // date.
  types.Class<UILoader, UIObject>("Engine.UILoader")
      .ConstructedBy(&UIObjectFactory::NewLoader)
      .Property("Url", &UILoader::Url, &UILoader::SetUrl)
      .Property("Texture", &UILoader::GetTexture, &UILoader::SetTexture)
      .Property("Color", &UILoader::GetColor, &UILoader::SetColor)
      .Property("Fill", &UILoader::Fill, &UILoader::SetFill)
      .Property("AlignX", &UILoader::AlignX, &UILoader::SetAlignX)
      .Property("AlignY", &UILoader::AlignY, &UILoader::SetAlignY)
      .Property("Content", &UILoader::Content)
      .Property("ContentObject", &UILoader::ContentObject)
      .Property("HasError", &UILoader::HasError);
}

void DescribeFonts(TypeRegistry& types) {
  // The asset classes get no constructor here; the importers below make them from files.
  types.Class<FontAsset, Object>("Engine.FontAsset");
  types.Class<NativeFont, FontAsset>("Engine.NativeFont");
  types.Class<DistanceFieldFontAsset, FontAsset>("Engine.DistanceFieldFontAsset")
      .Method("ClearGlyphData", &DistanceFieldFontAsset::ClearGlyphData);
  types.Class<UIFont, Object>("Engine.UIFont");
  // The native font may be left out at construction and supplied later through the property.
  // DistanceFieldFont follows the same pattern with its own kind of asset.
  types.Class<DynamicFont, UIFont>("Engine.DynamicFont")
      .Constructor<std::string, Ref<NativeFont>>(Default(Any{}))
      .Property("NativeFont", &DynamicFont::GetNativeFont, &DynamicFont::SetNativeFont);
  types.Class<DistanceFieldFont, UIFont>("Engine.DistanceFieldFont")
      .Constructor<std::string, Ref<DistanceFieldFontAsset>>(Default(Any{}))
      .Property("FontAsset", &DistanceFieldFont::GetFontAsset, &DistanceFieldFont::SetFontAsset);
  // FontRegistry has static members only, so it is used without an instance.
  types.Class<FontRegistry>("Engine.FontRegistry")
      .StaticMethod("Register", &FontRegistry::Register, Default(""))
      .StaticMethod("Find", &FontRegistry::Find)
      .StaticProperty("DefaultFont", &FontRegistry::DefaultFont, &FontRegistry::SetDefaultFont);

  // The three extensions share one importer, which wraps the file's bytes in a NativeFont without
  // looking at the extension.
  for (const char* extension : {".ttf", ".otf", ".ttc"}) {
    Assets::AddImporter(extension, {[](const Import& import) { import.Add(New<NativeFont>(ToBytes(import.bytes))); }});
  }
  // This file is JSON that may name a native font under "source". Without that entry the asset is
  // still made, with an empty font.
  Assets::AddImporter(".sdffont", {[](const Import& import) {
                        const Json json = Json::Parse(AsText(import.bytes));
                        const Json* source = json.Find("source");
                        const Ref<Object> font =
                            source ? Assets::Resolve(source->AsText(), typeid(NativeFont)) : nullptr;
                        import.Add(New<DistanceFieldFontAsset>(font.As<NativeFont>()));
                      }});
}

void DescribeText(TypeRegistry& types) {
  types.Enum<AutoSize>("Engine.AutoSize",
                       {{"None", AutoSize::None}, {"Height", AutoSize::Height}, {"Both", AutoSize::Both}});
  // TextSize and LineCount have no setter here. The format members are added below through
  // AddFormat, which needs the builder by reference.
  auto field = types.Class<TextField, UIDrawable>("Engine.TextField");
  field.Constructor<>()
      .Property("Text", &TextField::Text, &TextField::SetText)
      .Property("SpecialNewLine", &TextField::SpecialNewLine, &TextField::SetSpecialNewLine)
      .Property("TextSize", &TextField::TextSize)
      .Property("LineCount", &TextField::LineCount)
      .Method("MeasureAdvance", &TextField::MeasureAdvance);
  // The property names need not match the members: size is published as FontSize.
  AddFormat<&TextFormat::font>(field, "Font");
  AddFormat<&TextFormat::size>(field, "FontSize");
  AddFormat<&TextFormat::bold>(field, "Bold");
  AddFormat<&TextFormat::italic>(field, "Italic");
  AddFormat<&TextFormat::alignX>(field, "AlignX");
  AddFormat<&TextFormat::alignY>(field, "AlignY");
  AddFormat<&TextFormat::autoSize>(field, "AutoSize");
  AddFormat<&TextFormat::wrap>(field, "Wrap");
  AddFormat<&TextFormat::letterSpacing>(field, "LetterSpacing");
  AddFormat<&TextFormat::lineSpacing>(field, "LineSpacing");
  AddFormat<&TextFormat::outlineWidth>(field, "OutlineWidth");
  AddFormat<&TextFormat::outlineColor>(field, "OutlineColor");
  AddFormat<&TextFormat::shadowColor>(field, "ShadowColor");
  AddFormat<&TextFormat::shadowOffset>(field, "ShadowOffset");

  types.Class<RichTextField, TextField>("Engine.RichTextField")
      .Constructor<>()
      .Property("Images", &RichTextField::Images);
}

void DescribeControls(TypeRegistry& types) {
  types.Enum<ButtonMode>("Engine.ButtonMode",
                         {{"Common", ButtonMode::Common}, {"Check", ButtonMode::Check}, {"Radio", ButtonMode::Radio}});
  // Mode, ChangeStateOnClick and PressScale bind to public fields, so writing them runs no code of
  // the button, while Title, Icon and Selected go through setters.
  types.Class<UIButton, UIComponent>("Engine.UIButton")
      .Constructor<>()
      .Property("Title", &UIButton::Title, &UIButton::SetTitle)
      .Property("Icon", &UIButton::Icon, &UIButton::SetIcon)
      .Property("Selected", &UIButton::Selected, &UIButton::SetSelected)
      .Property("Mode", &UIButton::mode)
      .Property("ChangeStateOnClick", &UIButton::changeStateOnClick)
      .Property("PressScale", &UIButton::pressScale)
      .Event("OnChanged", &UIButton::onChanged);

  types.Class<ProgressBar, UIComponent>("Engine.ProgressBar")
      .Property("Value", &ProgressBar::Value, &ProgressBar::SetValue)
      .Property("Max", &ProgressBar::Max, &ProgressBar::SetMax);

  types.Enum<ListLayout>("Engine.ListLayout", {{"Column", ListLayout::Column}, {"Row", ListLayout::Row}});
  // ItemCount reads the number of children, including those added by hand, and writes through
  // SetItemCount. Setting DefaultItem, ItemProvider or ItemRenderer refreshes nothing by itself,
  // so set them before ItemCount. Setting ItemCount to its present value renders the items again
  // and remakes those whose address has changed.
  types.Class<UIList, UIComponent>("Engine.UIList")
      .Constructor<>()
      .Property("DefaultItem", &UIList::defaultItem)
      .Property("ItemProvider", &UIList::itemProvider)
      .Property("ItemRenderer", &UIList::itemRenderer)
      .Property("ItemCount", &UIList::ChildCount, &UIList::SetItemCount)
      .Property("Layout", &UIList::Layout, &UIList::SetLayout)
      .Property("Gap", &UIList::Gap, &UIList::SetGap)
      .Property("ScrollPosition", &UIList::ScrollPosition, &UIList::SetScrollPosition)
      .Method("ScrollToItem", &UIList::ScrollToItem)
      .Event("OnClickItem", &UIList::onClickItem);
}

}  // namespace

// DescribeGraph comes first, since it describes the base class that the later picture and text
// classes build on.
void RegisterWidgetTypes(TypeRegistry& types) {
  DescribeGraph(types);
  DescribePictures(types);
  DescribeFonts(types);
  DescribeText(types);
  DescribeControls(types);
}

}  // namespace tarvex::ui

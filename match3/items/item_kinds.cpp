/*
 * Pairs item types with the functions that build their items, so that the factory can turn a data
 * id into an object without knowing the classes. The table holds functions of one six-parameter
 * form, while the classes' own newByDataId functions take only five of those arguments; two small
 * templates bridge the gap by dropping the argument a class doesn't take. The same function also
 * fills the maker slots through which the dog, magnet and cat groups get the line cells of their
 * paths. Those makers are only stored here and run later, when a group calls them.
 */
#include "match3/items/item_kinds.h"

#include "match3/items/bottle_items.h"
#include "match3/items/candle_items.h"
#include "match3/items/box_items.h"
#include "match3/items/chain_items.h"
#include "match3/items/chicken_items.h"
#include "match3/items/collect_items.h"
#include "match3/items/color_item.h"
#include "match3/items/color_keyed_items.h"
#include "match3/items/cropper_item.h"
#include "match3/items/delayed_burst_items.h"
#include "match3/items/distribution_box_item.h"
#include "match3/items/lamp_items.h"
#include "match3/items/map_items.h"
#include "match3/items/maker_items.h"
#include "match3/items/multi_part_items.h"
#include "match3/items/path_items.h"
#include "match3/items/release_box_items.h"
#include "match3/items/repaint_items.h"
#include "match3/items/shooting_box_items.h"
#include "match3/items/spawner_items.h"
#include "match3/items/spreader_items.h"
#include "match3/items/fly_items.h"
#include "match3/items/grass_water_items.h"
#include "match3/items/simple_items.h"
#include "match3/items/special_items.h"
#include "match3/items/stack_items.h"
#include "match3/items/statue_items.h"
#include "match3/items/walker_items.h"
#include "match3/items/wall_items.h"
#include "match3/items/water_lily_item.h"
#include "match3/board/data_id_maps.h"

namespace Core {

namespace {
// Adapts a kind's factory of the common form.
template <std::shared_ptr<Item> (*F)(int32_t, DataIdSource, GameLogic*, int32_t, int32_t)>
std::shared_ptr<Item> WithLogic(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row, int32_t col,
                                BorderDirection) {
    // The border direction is dropped, so a caller may pass any direction for these kinds and gets
    // the same item. The factory is a template argument and not a captured value, which makes each
    // instantiation a plain function with an address of its own:
    // WithLogic<&ColorItem::newByDataId> and WithLogic<&FourItem::newByDataId> are two separate
    // table entries.
    return F(dataId, source, logic, row, col);
}
// The counterpart for kinds that sit on a cell's edge: their factory takes the direction but no
// GameLogic. The template parameter fixes the exact signature, so registering a factory through
// the wrong adapter fails to compile instead of losing an argument silently.
template <std::shared_ptr<Item> (*F)(int32_t, DataIdSource, int32_t, int32_t, BorderDirection)>
std::shared_ptr<Item> Border(int32_t dataId, DataIdSource source, GameLogic*, int32_t row, int32_t col,
                             BorderDirection dir) {
    // The direction has to go through, because row and col name only the cell and not which of its
    // sides the wall belongs to. The level's logic stops here, so these factories can't count on
    // getting it from this call.
    return F(dataId, source, row, col, dir);
}
// This type has no class of its own in the table. DataIdMaps chooses what to build from the data
// id, so the class of the returned item is settled there. The function is written out by hand
// because its target is one fixed function and needs no template.
std::shared_ptr<Item> RandEffect(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row, int32_t col,
                                 BorderDirection) {
    return DataIdMaps::GetRandEffectSubItem(dataId, source, logic, row, col);
}
}  // namespace

// To add a kind, include its header and add one line with the adapter that fits its newByDataId:
// WithLogic when it takes the GameLogic, Border when it takes the direction. No ItemType is named
// twice, so the order of the registrations carries no meaning.
void RegisterBuiltInItemKinds() {
    DataIdMaps::RegisterKind(ItemType::Color, &WithLogic<&ColorItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Four, &WithLogic<&FourItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Line, &WithLogic<&LineItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Bomb, &WithLogic<&BombItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Five, &WithLogic<&FiveItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Butterfly, &WithLogic<&ButterflyItem::newByDataId>);
    // Type and class go by different names here: a data id of type Cherry yields a DiamondItem.
    // Find the class of a type through this table and not by searching for the type's name.
    DataIdMaps::RegisterKind(ItemType::Cherry, &WithLogic<&DiamondItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Cake, &WithLogic<&CakeItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Statue, &WithLogic<&StatueItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::ColorBox, &WithLogic<&ColorBoxItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::BirdCage, &WithLogic<&BirdCageItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::BetterFireflyCan, &WithLogic<&BetterFireflyCanItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::CookieJar, &WithLogic<&CookieJarItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Toaster, &WithLogic<&ToasterItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Carrot, &WithLogic<&CarrotItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Fish, &WithLogic<&FishItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Coin, &WithLogic<&CoinItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::BonusCoin, &WithLogic<&BonusCoinItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Nut, &WithLogic<&NutItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Candle, &WithLogic<&CandleItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::DogTreats, &WithLogic<&DogTreatsItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Cookie, &WithLogic<&CookieItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Candy, &WithLogic<&CandyItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Pinecone, &WithLogic<&PineconeItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Mushroom, &WithLogic<&MushroomItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::PocketWatch, &WithLogic<&PocketWatchItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Oven, &WithLogic<&OvenItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::CandyMaker, &WithLogic<&CandyMakerItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::ButterflyJar, &WithLogic<&ButterflyJarItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Hen, &WithLogic<&ChickenHenItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Egg, &WithLogic<&ChickenEggItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Poult, &WithLogic<&ChickenPoultItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::BetterStrawberry, &WithLogic<&BetterStrawberryItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Strawberry, &WithLogic<&StrawberryItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::PaintTube, &WithLogic<&PaintTubeItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::SeedBox, &WithLogic<&SeedBoxItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::PicnicBlanket, &WithLogic<&PicnicBlanketItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::WeatherBottle, &WithLogic<&WeatherBottleItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::JamBox, &WithLogic<&JamBoxItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Fireworks, &WithLogic<&FireworksItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::PumpkinBomb, &WithLogic<&PumpkinBombItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Shell, &WithLogic<&ShellItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Owl, &WithLogic<&OwlItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Toy, &WithLogic<&ToyItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::NewBalloon, &WithLogic<&NewBalloonItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Lamp, &WithLogic<&LampItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::StreetLamp, &WithLogic<&StreetLampItem::newByDataId>);
    // Both street lamp types are built by the same class. The adapter passes the data id but not
    // the ItemType it was registered under, so the factory can tell the two apart only by what the
    // data id says.
    DataIdMaps::RegisterKind(ItemType::StreetLampNew, &WithLogic<&StreetLampItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::ColorBottle, &WithLogic<&ColorBottleItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Snail, &WithLogic<&SnailItem::newByDataId>);
    // Another pair whose names differ: the Buttons type is built as a BombWallItem.
    DataIdMaps::RegisterKind(ItemType::Buttons, &WithLogic<&BombWallItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::PowerLink, &WithLogic<&PowerLinkItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::CandyCane, &WithLogic<&CandyCaneItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::MilkBox, &WithLogic<&MilkBoxItem::newByDataId>);
    // Jelly on the type side is SoilItem on the class side, so a change to SoilItem changes what
    // Jelly data ids do.
    DataIdMaps::RegisterKind(ItemType::Jelly, &WithLogic<&SoilItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::IceBall, &WithLogic<&IceBallItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Cage, &WithLogic<&CageItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Pot, &WithLogic<&PotItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::MysteryBag, &WithLogic<&MysteryBagItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::FishTank, &WithLogic<&FishTankItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::IronChain, &WithLogic<&IronChainItem::newByDataId>);
    // The two wall types are the only ones that go through Border, since their factories need the
    // side of the cell.
    DataIdMaps::RegisterKind(ItemType::RopeWallBorder, &Border<&BreakingWallItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::WallBorder, &Border<&WallItem::newByDataId>);
    // Registered without an adapter, because RandEffect already has the full parameter list of the
    // table.
    DataIdMaps::RegisterKind(ItemType::RandEffect, &RandEffect);
    DataIdMaps::RegisterKind(ItemType::LargeStatue, &WithLogic<&LargeStatueItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::StoneTotem, &WithLogic<&StoneTotemItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::CanBox, &WithLogic<&CanBoxItem::newByDataId>);
    // The horizontal and vertical forms are separate types with a class each. Their orientation
    // can't come from the direction argument, which WithLogic throws away; it follows from the
    // type that the data id belongs to.
    DataIdMaps::RegisterKind(ItemType::PresentBoxHorizontal, &WithLogic<&PresentBoxHorizontalItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::PresentBoxVertical, &WithLogic<&PresentBoxVerticalItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::TreeHoleHorizontal, &WithLogic<&TreeHoleHorizontal::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::TreeHoleVertical, &WithLogic<&TreeHoleVertical::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::BombBox, &WithLogic<&BombBoxItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Bookcase, &WithLogic<&BookCaseItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::CupBoard, &WithLogic<&CupBoardItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::RoseConveyor, &WithLogic<&RoseConveyorItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::ShootingBox, &WithLogic<&ShootingBoxItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::ColorPalette, &WithLogic<&ColorPaletteItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::WindMill, &WithLogic<&WindMillItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Fridge, &WithLogic<&FridgeItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::LightBox, &WithLogic<&LightBoxItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::ColorBottleMaker, &WithLogic<&ColorBottleMakerItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Cropper, &WithLogic<&CropperItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::CandleGiftBox, &WithLogic<&CandleGiftBoxItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::CandleBox, &WithLogic<&CandleBoxItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Nymphaea, &WithLogic<&NymphaeaItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::ToyBox, &WithLogic<&ToyBoxItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::OwlBox, &WithLogic<&OwlBoxItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::ToyMaker, &WithLogic<&ToyMakerItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::EggBox, &WithLogic<&EggBoxItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::DistributionBox, &WithLogic<&DistributionBoxItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Cat, &WithLogic<&CatItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::CatBall, &WithLogic<&CatBallItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Dog, &WithLogic<&DogItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::DogBall, &WithLogic<&DogBallItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Magnet, &WithLogic<&MagnetItem::newByDataId>);
    // Runs ahead of the guarded slots below. Those are filled only while still empty, so a maker
    // set earlier, here or by other code, stays in place.
    PathItems::InstallMakers();
    // The dog group lays its path's floor through this maker; without it a
    // dog path has no line cells and the dog can neither move nor be hit.
    if (!GroupMemberMakers::dogLine)
        GroupMemberMakers::dogLine = [](RowCol at, RowCol previous, RowCol next, bool isStart) -> std::shared_ptr<Item> {
            // getItem knows only the cell. The neighbours must follow at once, before the line is
            // handed to the group: for the middle of a path (2,1), (2,2), (2,3) the line at (2,2)
            // gets (2,1) as previous and (2,3) as next.
            auto line = DogLineMapItem::getItem(at.row, at.col);
            // Only the dog's line is also told whether it is the start of the path; the magnet and
            // cat lines get just the two neighbours.
            line->setPreAndNextPath(previous, next, isStart);
            return line;
        };
    // The magnet and cat groups lay their paths' line cells the same way.
    if (!GroupMemberMakers::magnetLine)
        GroupMemberMakers::magnetLine = [](RowCol at, RowCol previous, RowCol next, Item* left,
                                           Item* right) -> std::shared_ptr<Item> {
            // Besides its neighbours, a magnet line is given both magnets, so each line cell can
            // reach the two ends of its path.
            auto line = MagnetLineItem::getItem(at.row, at.col);
            line->setPreAndNextPath(previous, next);
            // The ends arrive as plain Item pointers. dynamic_cast turns a null or an item of
            // another class into null, so setMagnet can receive null for either side.
            line->setMagnet(dynamic_cast<MagnetItem*>(left), dynamic_cast<MagnetItem*>(right));
            return line;
        };
    // The guard keeps a maker that is already installed, so running this function a second time
    // leaves the three slots as they are.
    if (!GroupMemberMakers::catLine)
        GroupMemberMakers::catLine = [](RowCol at, RowCol previous, RowCol next) -> std::shared_ptr<Item> {
            auto line = CatLineMapItem::getItem(at.row, at.col);
            line->setPreAndNextPath(previous, next);
            return line;
        };
    // The remaining kinds are registered after the makers, which does no harm: the lambdas above
    // only touch their line classes, and only once a group calls them.
    DataIdMaps::RegisterKind(ItemType::Haystack, &WithLogic<&HaystackItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::GrassSpreader, &WithLogic<&GrassSpreaderItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::WaterBomb, &WithLogic<&WaterBombItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Furnace, &WithLogic<&FurnaceItem::newByDataId>);
    DataIdMaps::RegisterKind(ItemType::Jam, &WithLogic<&JamItem::newByDataId>);
    // The cover makers are installed by a function of their own, as the path makers were. Dropping
    // this call would leave whatever slots it fills without the built-in makers.
    InstallCoverMakers();
}

}  // namespace Core

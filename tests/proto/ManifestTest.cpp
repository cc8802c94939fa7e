// Walks the generated descriptors against the conformance manifest, which was written from
// the message tables independently of the schema files.
#include "ProtoTestSupport.h"

#include "pb/ProtocolSchemas.h"

#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::EnumDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;

namespace {

const FileDescriptor* findFile(const std::string& name)
{
    // Called for its effect before the lookup; the returned list is not used here. A name the pool
    // does not know yields null.
    protocolSchemaFiles();
    return DescriptorPool::generated_pool()->FindFileByName(name);
}

std::string labelName(const FieldDescriptor* field)
{
    // Gives the words the manifest uses for labels; "?" covers any value outside the three.
    switch (field->label()) {
    case FieldDescriptor::LABEL_REQUIRED:
        return "required";
    case FieldDescriptor::LABEL_OPTIONAL:
        return "optional";
    case FieldDescriptor::LABEL_REPEATED:
        return "repeated";
    }
    return "?";
}

std::string typeName(const FieldDescriptor* field)
{
    // Message fields are named by the full name of their type, all others by the scalar name, e.g.
    // int32 or string, matching the manifest's type column.
    if (field->type() == FieldDescriptor::TYPE_MESSAGE)
        return field->message_type()->full_name();
    return field->type_name();
}

std::string declaredDefault(const FieldDescriptor* field)
{
    // Renders a declared default as the manifest writes it: "-" when none is declared, the raw
    // text for strings (OPLogin.version gives 0.0.1), to_string for integers, true or false for
    // bools, and "?" for any other type, so such a default never matches.
    if (!field->has_default_value())
        return "-";
    switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
        return std::to_string(field->default_value_int32());
    case FieldDescriptor::CPPTYPE_INT64:
        return std::to_string(field->default_value_int64());
    case FieldDescriptor::CPPTYPE_STRING:
        return field->default_value_string();
    case FieldDescriptor::CPPTYPE_BOOL:
        return field->default_value_bool() ? "true" : "false";
    default:
        return "?";
    }
}

// Holds manifest.tsv read once per construction; the first column of each row names its kind, and
// kind() returns copies of that kind's rows in file order, skipping rows with no columns.
struct Manifest {
    std::vector<std::vector<std::string>> rows;
    Manifest() : rows(prototest::readTable("manifest.tsv")) {}
    std::vector<std::vector<std::string>> kind(const std::string& k) const
    {
        std::vector<std::vector<std::string>> out;
        for (const auto& row : rows)
            if (!row.empty() && row[0] == k)
                out.push_back(row);
        return out;
    }
};

} // namespace

TEST(ProtoManifest, FilesImportsAndOptions)
{
    Manifest manifest;
    const auto files = manifest.kind("file");
    // The manifest lists 26 schema files; each row gives the file name and its imports.
    ASSERT_EQ(files.size(), 26u);
    for (const auto& row : files) {
        SCOPED_TRACE(row[1]);
        const FileDescriptor* file = findFile(row[1]);
        // An ASSERT failure returns from the whole test, so the files after it go unchecked.
        ASSERT_NE(file, nullptr);
        std::string imports;
        for (int i = 0; i < file->dependency_count(); i++)
            imports += (i ? "," : "") + file->dependency(i)->name();
        EXPECT_EQ(imports.empty() ? "-" : imports, row[2]);
        EXPECT_EQ(file->package(), "");
        EXPECT_EQ(file->syntax(), FileDescriptor::SYNTAX_PROTO2);
        // Exactly one option: java_package.
        google::protobuf::FileOptions only;
        only.set_java_package("com.vorn.game.protocol");
        // Comparing serialized options against a message with only java_package set means any
        // further option, or a different value, changes the bytes and fails.
        EXPECT_EQ(file->options().SerializeAsString(), only.SerializeAsString());
        EXPECT_EQ(file->service_count(), 0);
        EXPECT_EQ(file->extension_count(), 0);
    }
    EXPECT_EQ(protocolSchemaFiles().size(), files.size());
}

TEST(ProtoManifest, MessagesEnumsAndCountsInOrder)
{
    // Each test builds its own Manifest, rereading the table.
    Manifest manifest;
    // Names per file in manifest order; vectors are compared whole, so both membership and order
    // are checked.
    std::map<std::string, std::vector<std::string>> expectedTop, expectedEnums;
    for (const auto& row : manifest.kind("message"))
        expectedTop[row[1]].push_back(row[3]);
    for (const auto& row : manifest.kind("enum"))
        expectedEnums[row[1]].push_back(row[3]);

    for (const auto& row : manifest.kind("file")) {
        SCOPED_TRACE(row[1]);
        const FileDescriptor* file = findFile(row[1]);
        ASSERT_NE(file, nullptr);
        std::vector<std::string> top, enums;
        for (int i = 0; i < file->message_type_count(); i++)
            top.push_back(file->message_type(i)->name());
        for (int i = 0; i < file->enum_type_count(); i++)
            enums.push_back(file->enum_type(i)->name());
        // operator[] yields an empty list for a file with no rows of that kind, such as
        // Const.proto with no messages.
        EXPECT_EQ(top, expectedTop[row[1]]);
        EXPECT_EQ(enums, expectedEnums[row[1]]);
    }

    for (const auto& row : manifest.kind("nested")) {
        // The parent is the prefix before the first dot, e.g. A.B gives A; with no dot, find
        // returns npos and the whole name is kept.
        const std::string parentName = row[3].substr(0, row[3].find('.'));
        const Descriptor* parent = DescriptorPool::generated_pool()->FindMessageTypeByName(parentName);
        ASSERT_NE(parent, nullptr) << row[3];
        const int index = std::stoi(row[2]);
        // Guards nested_type(), which must only be given an index below the count.
        ASSERT_LT(index, parent->nested_type_count()) << row[3];
        EXPECT_EQ(parent->nested_type(index)->full_name(), row[3]);
    }

    // The counts as the schema table states them.
    const std::pair<const char*, int> counts[] = {
        {"Player.proto", 27},     {"Attribute.proto", 2}, {"Const.proto", 0},         {"ErrorCode.proto", 0},
        {"CommonProto.proto", 4}, {"Role.proto", 3},      {"Item.proto", 2},          {"Props.proto", 6},
        {"Reward.proto", 4},      {"Consume.proto", 3},   {"CdkReward.proto", 2},     {"Pay.proto", 5},
        {"Task.proto", 5},        {"Equip.proto", 40},    {"Skill.proto", 7},         {"Pet.proto", 13},
        {"Battle.proto", 21},     {"Arena.proto", 15},    {"Email.proto", 16},        {"BattleTeam.proto", 15},
        {"Alliance.proto", 50},   {"CityWar.proto", 22},  {"RelationShip.proto", 17}, {"Chat.proto", 3},
        {"Shop.proto", 20},       {"Activity.proto", 20}};
    // The per-file table below sums to 322, so the total and the per-file counts must agree with
    // each other as well as with the pool.
    int topLevel = 0;
    for (const std::string& name : protocolSchemaFiles())
        topLevel += findFile(name)->message_type_count();
    EXPECT_EQ(topLevel, 322);
    for (const auto& c : counts)
        EXPECT_EQ(findFile(c.first)->message_type_count(), c.second) << c.first;
    // Const.proto declares no messages but 36 enums.
    EXPECT_EQ(findFile("Const.proto")->enum_type_count(), 36);
    const FileDescriptor* battle = findFile("Battle.proto");
    int nested = 0;
    // Nesting is counted one level deep across Battle.proto's top-level messages; deeper types are
    // not included in the 8.
    for (int i = 0; i < battle->message_type_count(); i++)
        nested += battle->message_type(i)->nested_type_count();
    EXPECT_EQ(nested, 8);
    EXPECT_EQ(battle->enum_type_count(), 6);
    EXPECT_EQ(DescriptorPool::generated_pool()->FindEnumTypeByName("OPErrorCode")->value_count(), 94);
}

TEST(ProtoManifest, FieldsInDeclaredOrder)
{
    Manifest manifest;
    std::map<std::string, std::vector<std::string>> expected;
    for (const auto& row : manifest.kind("field"))
        expected[row[1]].push_back(row[2] + " " + row[3] + " " + row[4] + " " + row[5] + " " + row[6]);

    // Counts the walked types. Lookups below add each walked type the manifest lacks to expected,
    // so at the end its size equals this count only when the manifest names no type left unwalked.
    size_t typesSeen = 0;
    for (const Descriptor* type : prototest::allMessageTypes()) {
        SCOPED_TRACE(type->full_name());
        std::vector<std::string> actual;
        for (int i = 0; i < type->field_count(); i++) {
            const FieldDescriptor* field = type->field(i);
            actual.push_back(std::to_string(field->number()) + " " + labelName(field) + " " + typeName(field) + " " +
                             field->name() + " " + declaredDefault(field));
            // Beyond matching the manifest, every field must be unpacked, must not use an enum
            // type and must carry no field options at all; an empty options message serializes to
            // zero bytes.
            EXPECT_FALSE(field->is_packed()) << field->name();
            EXPECT_NE(field->type(), FieldDescriptor::TYPE_ENUM) << field->name();
            EXPECT_EQ(field->options().ByteSizeLong(), 0u) << field->name();
        }
        // A walked type absent from the manifest compares against an empty list, so it passes only
        // if it has no fields.
        EXPECT_EQ(actual, expected[type->full_name()]);
        typesSeen++;
    }
    // Every message of the manifest exists (none is left unwalked).
    EXPECT_EQ(typesSeen, expected.size());
}

TEST(ProtoManifest, DeclaredDefaultsAcrossAllFiles)
{
    // One walk over every field of the 26 files, compared with the convention: 0 on 30 of the
    // 47 "required int32 version = 1" fields (29 of those messages have no other field,
    // OPSkillList adds type), 0 on buySilverCount and on four int64 ids, and the string
    // defaults of the login and creation messages. Nothing else declares one.
    int versionFields = 0;
    // Full names of the messages whose version field declares a default; expected to number 30.
    std::vector<std::string> versionDefaults;
    std::vector<std::string> versionDefaultsWithMoreFields;
    std::map<std::string, std::string> others;
    for (const Descriptor* type : prototest::allMessageTypes()) {
        for (int i = 0; i < type->field_count(); i++) {
            const FieldDescriptor* field = type->field(i);
            // All four must hold: OPLogin.version is a string with a default, so it is not counted
            // here and lands in others.
            const bool version = field->name() == "version" && field->number() == 1 && field->is_required() &&
                                 field->type() == FieldDescriptor::TYPE_INT32;
            // Counted before the default check, so the 47 covers version fields with and without a
            // declared default.
            versionFields += version ? 1 : 0;
            if (!field->has_default_value())
                continue;
            if (version) {
                EXPECT_EQ(field->default_value_int32(), 0) << type->full_name();
                versionDefaults.push_back(type->full_name());
                if (type->field_count() != 1)
                    versionDefaultsWithMoreFields.push_back(type->full_name());
                continue;
            }
            // Keyed by full field name and scalar type name; the map comparison below fails on any
            // default that is missing from the list or not on it.
            others[field->full_name() + " " + field->type_name()] = declaredDefault(field);
        }
    }
    EXPECT_EQ(versionFields, 47);
    EXPECT_EQ(versionDefaults.size(), 30u);
    EXPECT_EQ(versionDefaultsWithMoreFields, std::vector<std::string>{"OPSkillList"});
    // String defaults compare as their raw text and integer ones through to_string, so 0 on an
    // int64 id is "0".
    const std::map<std::string, std::string> expected = {
        {"OPShopBuyGoldenRet.buySilverCount int32", "0"},
        {"OPPlayerGetInfo.playerId int64", "0"},
        {"WearEquip.equipId int64", "0"},
        {"WearEquipRet.oldEquipId int64", "0"},
        {"PetWearEquipRet.oldEquipId int64", "0"},
        {"OPLogin.deviceId string", "0"},
        {"OPLogin.platform string", "0"},
        {"OPLogin.version string", "0.0.1"},
        {"OPLogin.model string", "0"},
        {"OPLoginRet.version string", "0.0.1"},
        {"OPPlayerCreate.deviceId string", "0"},
        {"OPPlayerCreate.platform string", "0"},
        {"OPPlayerCreate.version string", "0.0.1"},
        {"OPPlayerCreate.model string", "0"},
    };
    EXPECT_EQ(others, expected);
    // The draw file's holiday request is one of the thirty.
    EXPECT_NE(std::find(versionDefaults.begin(), versionDefaults.end(), "OPShopHolidayShow"), versionDefaults.end());
}

TEST(ProtoManifest, EnumValuesInDeclaredOrder)
{
    Manifest manifest;
    std::map<std::string, std::vector<std::string>> expected;
    for (const auto& row : manifest.kind("value"))
        expected[row[1]].push_back(row[3] + "=" + row[4]);
    ASSERT_EQ(expected.size(), 43u); // 36 + 1 + 6
    for (const auto& entry : expected) {
        const EnumDescriptor* e = DescriptorPool::generated_pool()->FindEnumTypeByName(entry.first);
        ASSERT_NE(e, nullptr) << entry.first;
        std::vector<std::string> actual;
        for (int i = 0; i < e->value_count(); i++)
            actual.push_back(e->value(i)->name() + "=" + std::to_string(e->value(i)->number()));
        EXPECT_EQ(actual, entry.second) << entry.first;
    }
    // Orders that are not ascending stay as declared.
    const EnumDescriptor* tools = DescriptorPool::generated_pool()->FindEnumTypeByName("propsToolType");
    // value(i) indexes by declaration: 5001 at index 0 precedes 2001, and in OPErrorCode -70013 at
    // 53 precedes -30017 at 54.
    EXPECT_EQ(tools->value(0)->number(), 5001);
    EXPECT_EQ(tools->value(1)->number(), 2001);
    const EnumDescriptor* errors = DescriptorPool::generated_pool()->FindEnumTypeByName("OPErrorCode");
    EXPECT_EQ(errors->value(53)->number(), -70013);
    EXPECT_EQ(errors->value(54)->number(), -30017);
}

TEST(ProtoManifest, PetRegistersItsImportsInOrder)
{
    const FileDescriptor* pet = findFile("Pet.proto");
    ASSERT_NE(pet, nullptr);
    // The count and positions pin the import order, not just the set of imports.
    ASSERT_EQ(pet->dependency_count(), 3);
    EXPECT_EQ(pet->dependency(0)->name(), "Attribute.proto");
    EXPECT_EQ(pet->dependency(1)->name(), "Equip.proto");
    EXPECT_EQ(pet->dependency(2)->name(), "Skill.proto");
}

TEST(ProtoManifest, CityWarRegistersAllianceThenBattle)
{
    const FileDescriptor* cityWar = findFile("CityWar.proto");
    ASSERT_NE(cityWar, nullptr);
    ASSERT_EQ(cityWar->dependency_count(), 2);
    EXPECT_EQ(cityWar->dependency(0)->name(), "Alliance.proto");
    EXPECT_EQ(cityWar->dependency(1)->name(), "Battle.proto");
    const FileDescriptor* email = findFile("Email.proto");
    ASSERT_EQ(email->dependency_count(), 1);
    EXPECT_EQ(email->dependency(0)->name(), "Battle.proto");
    // The records the city war embeds come from the imported files.
    EXPECT_EQ(
        DescriptorPool::generated_pool()->FindMessageTypeByName("BattleRecordInfo")->field(0)->message_type()->file(),
        findFile("Battle.proto"));
    // FileDescriptor pointers are compared directly, since the pool holds one descriptor per file
    // name; each first field's message type must be defined in the named import.
    EXPECT_EQ(DescriptorPool::generated_pool()
                  ->FindMessageTypeByName("OPCityWarGetMemberInfoRet")
                  ->field(0)
                  ->message_type()
                  ->file(),
              findFile("Alliance.proto"));
}

TEST(ProtoManifest, EmbeddedDescriptorSizesAgreeUpToTheOptionText)
{
    // The older generator embedded these sizes. A difference is printed as a note; all the
    // files must differ by one common amount (a longer or shorter option text), otherwise one
    // file's own content differs from its tables.
    const std::pair<const char*, long> reference[] = {
        {"Equip.proto", 2423},        {"Skill.proto", 410}, {"Pet.proto", 883},        {"Battle.proto", 2840},
        {"Arena.proto", 935},         {"Email.proto", 959}, {"BattleTeam.proto", 816}, {"Alliance.proto", 3102},
        {"RelationShip.proto", 1052}, {"Chat.proto", 284}};
    // Holds size minus reference per file; the check passes when all ten are equal, e.g. all +12,
    // and fails on any outlier such as +12 beside 0.
    std::vector<long> differences;
    for (const auto& r : reference) {
        google::protobuf::FileDescriptorProto proto;
        // The serialized size of the file's descriptor proto as the pool holds it.
        findFile(r.first)->CopyTo(&proto);
        const long size = static_cast<long>(proto.SerializeAsString().size());
        if (size != r.second)
            std::printf("note: %s descriptor is %ld bytes, reference %ld\n", r.first, size, r.second);
        differences.push_back(size - r.second);
    }
    for (long d : differences)
        EXPECT_EQ(d, differences.front());
}

TEST(ProtoManifest, KeptSpellingsStandInThePool)
{
    // Checked against the pool directly, not through the manifest, so a regenerated schema
    // and manifest cannot both lose one of these names unnoticed.
    const DescriptorPool* pool = DescriptorPool::generated_pool();
    // The pool builds a file on first lookup of the file or a type, not of an enum value.
    for (const std::string& name : protocolSchemaFiles())
        ASSERT_NE(findFile(name), nullptr) << name;
    const std::pair<const char*, int> values[] = {{"STRENGHT", 1},
                                                  {"DEXERITY", 2},
                                                  {"RESTTING", 2},
                                                  {"LOGIN_FORBIDEN", 3},
                                                  {"FINGT_BOSS", 1004},
                                                  {"TOOL_GEM_BULE", 500002},
                                                  {"ACTIVITY_TURN_BATLE", 10},
                                                  {"NOT_ENOUGH_SIVLER", -10001},
                                                  {"RANK_XIULUO", 12}};
    for (const auto& v : values) {
        // Enum values are looked up by bare name, as they sit in the file's scope beside their
        // enum type rather than inside it, and the files have no package.
        const auto* value = pool->FindEnumValueByName(v.first);
        ASSERT_NE(value, nullptr) << v.first;
        EXPECT_EQ(value->number(), v.second) << v.first;
    }
    // This name must be absent from every enum, since all files were built above.
    EXPECT_EQ(pool->FindEnumValueByName("RANK_JIMIE"), nullptr);
    EXPECT_NE(pool->FindFieldByName("PlayerInfo.baseAtrr"), nullptr);
    EXPECT_NE(pool->FindFieldByName("OPMsg.telphone"), nullptr);
    EXPECT_NE(pool->FindFieldByName("OPPetCultivateSave.dexerity"), nullptr);
    for (const char* name : {"OPPetCultivateCancle", "OPPetCultivateCancleRet", "PetUnwearEquip", "UnWearEquip",
                             "AreanFightInfo", "ArenaRankRet", "MemberVSInfo"})
        EXPECT_NE(pool->FindMessageTypeByName(name), nullptr) << name;
    // These spellings must not exist, so a rename to either fails here.
    for (const char* name : {"ArenaFightInfo", "OPArenaRankRet"})
        EXPECT_EQ(pool->FindMessageTypeByName(name), nullptr) << name;
    const std::pair<const char*, int> fields[] = {{"OPArenaInfoRet.areanFightInfo", 1},
                                                  {"TeamMemberInfo.figthValue", 2},
                                                  {"OPKillMember.targetPplayerId", 1},
                                                  {"OPKillMemberRet.targetPplayerId", 1},
                                                  {"MailRewardRet.result", 1},
                                                  {"MailRewardRet.mailId", 2},
                                                  {"MailDeleteRet.mailId", 2},
                                                  {"AllianceSignRet.sivler", 2},
                                                  {"MemberInfo.viplevel", 9},
                                                  {"AllianceBossInfo.isInbattle", 2},
                                                  {"OPCityGetInfoRet.lastWinerName", 1},
                                                  {"OPCityGetInfoRet.status", 2},
                                                  {"OPCityGetInfoRet.isteamFull", 3},
                                                  {"BattleRecordInfo.winerName", 4},
                                                  {"CityWarMemberInfo.figthValue", 2},
                                                  {"CityWarMemberInfo.skillIds", 6},
                                                  {"OPCityWarKickOutMember.teamOrder", 1},
                                                  {"OPCityWarKickOutMember.playerId", 2},
                                                  {"OPCityWarBattleSelect.playerId", 1},
                                                  {"OPCityWarBattleSelect.teamOrder", 2}};
    // Each field is looked up as Message.field and must sit at the given number.
    for (const auto& f : fields) {
        const FieldDescriptor* field = pool->FindFieldByName(f.first);
        ASSERT_NE(field, nullptr) << f.first;
        EXPECT_EQ(field->number(), f.second) << f.first;
    }
    // Number 5 must stay unused in CityWarMemberInfo, while skillIds is at 6.
    EXPECT_EQ(pool->FindMessageTypeByName("CityWarMemberInfo")->FindFieldByNumber(5), nullptr);
    EXPECT_EQ(pool->FindFieldByName("OPMailViewTeam.teamId")->type(), FieldDescriptor::TYPE_INT32);
}

TEST(ProtoManifest, FriendsShopAndActivitySpellingsAndNumbers)
{
    const DescriptorPool* pool = DescriptorPool::generated_pool();
    // File names are matched case-sensitively: only the spelling with a capital S exists.
    ASSERT_NE(findFile("RelationShip.proto"), nullptr);
    EXPECT_EQ(findFile("Relationship.proto"), nullptr);
    const std::pair<const char*, int> fields[] = {{"OPShopInfoRet.refreshGolen", 2},
                                                  {"OPShopRefreshItemRet.refreshGolen", 2},
                                                  {"OPShopInfoRet.silverBuyGolden", 4},
                                                  {"OPShopBuyGoldenRet.silverBuyGolden", 3},
                                                  {"ShopItemInfo.buyDiscont", 7},
                                                  {"OPShopInfoRet.canBuyNums", 5},
                                                  {"OPSevenSignInfoRet.hasSevenSignDate", 1},
                                                  {"OPActivityGetInfoRet.isSignVip", 3},
                                                  {"OPTurnTableLotteryRet.turnTableBaseId", 3},
                                                  // The spin reply shifts the three later fields by one.
                                                  {"OPTurnTableGetInfoRet.nextFreeLotteryTime", 3},
                                                  {"OPTurnTableGetInfoRet.activityOverTime", 4},
                                                  {"OPTurnTableGetInfoRet.score", 5},
                                                  {"OPTurnTableLotteryRet.nextFreeLotteryTime", 4},
                                                  {"OPTurnTableLotteryRet.activityOverTime", 5},
                                                  {"OPTurnTableLotteryRet.score", 6},
                                                  {"OPPushChatMsg.sex", 5},
                                                  {"OPPushChatMsg.race", 7},
                                                  {"OPPushChatMsg.vipLevel", 8}};
    for (const auto& f : fields) {
        const FieldDescriptor* field = pool->FindFieldByName(f.first);
        ASSERT_NE(field, nullptr) << f.first;
        EXPECT_EQ(field->number(), f.second) << f.first;
    }
    EXPECT_EQ(pool->FindFieldByName("ShopItemInfo.id")->type(), FieldDescriptor::TYPE_STRING);
    // secJob is the one optional field of the friends file.
    const FileDescriptor* friends = findFile("RelationShip.proto");
    std::vector<std::string> optional;
    // Only the file's top-level messages are walked; nested messages are not searched for optional
    // fields.
    for (int i = 0; i < friends->message_type_count(); i++)
        for (int k = 0; k < friends->message_type(i)->field_count(); k++)
            if (friends->message_type(i)->field(k)->is_optional())
                optional.push_back(friends->message_type(i)->field(k)->full_name());
    // Exactly one name, so a second optional field or a missing secJob both fail.
    EXPECT_EQ(optional, std::vector<std::string>{"RelationInfo.secJob"});
    // The coupon draw's request and the plain draw request are the same shape.
    const Descriptor* lottery = pool->FindMessageTypeByName("OPShopLottery");
    const Descriptor* coupon = pool->FindMessageTypeByName("OPShopCouponLottery");
    // Both must have exactly one field; name, number and type are compared, the label is not.
    ASSERT_EQ(lottery->field_count(), 1);
    ASSERT_EQ(coupon->field_count(), 1);
    EXPECT_EQ(lottery->field(0)->name(), coupon->field(0)->name());
    EXPECT_EQ(lottery->field(0)->number(), coupon->field(0)->number());
    EXPECT_EQ(lottery->field(0)->type(), coupon->field(0)->type());
}

//! Derived struct types for the three benchmark documents, shared by the
//! derive tests and the benchmark.

/// The shape of `canada.json`.
pub mod canada {
    #![allow(dead_code)]
    use quarm::{Deserialize, Serialize};

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct Property {
        pub name: String,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct Geometry {
        #[quarm(rename = "type")]
        pub type_: String,
        /// Rings of `[longitude, latitude]` points.
        pub coordinates: Vec<Vec<(f64, f64)>>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct Feature {
        #[quarm(rename = "type")]
        pub type_: String,
        pub properties: Property,
        pub geometry: Geometry,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct Canada {
        #[quarm(rename = "type")]
        pub type_: String,
        pub features: Vec<Feature>,
    }
}

/// The shape of `citm_catalog.json`.
pub mod citm {
    #![allow(dead_code)]
    use quarm::{Deserialize, Serialize};
    use std::collections::BTreeMap;

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct Event {
        pub description: (),
        pub id: u64,
        pub logo: Option<String>,
        pub name: String,
        #[quarm(rename = "subTopicIds")]
        pub sub_topic_ids: Vec<u64>,
        #[quarm(rename = "subjectCode")]
        pub subject_code: (),
        pub subtitle: (),
        #[quarm(rename = "topicIds")]
        pub topic_ids: Vec<u64>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct Price {
        pub amount: u64,
        #[quarm(rename = "audienceSubCategoryId")]
        pub audience_sub_category_id: u64,
        #[quarm(rename = "seatCategoryId")]
        pub seat_category_id: u64,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct Area {
        #[quarm(rename = "areaId")]
        pub area_id: u64,
        #[quarm(rename = "blockIds")]
        pub block_ids: Vec<u64>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct SeatCategory {
        pub areas: Vec<Area>,
        #[quarm(rename = "seatCategoryId")]
        pub seat_category_id: u64,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct Performance {
        #[quarm(rename = "eventId")]
        pub event_id: u64,
        pub id: u64,
        pub logo: Option<String>,
        pub name: (),
        pub prices: Vec<Price>,
        #[quarm(rename = "seatCategories")]
        pub seat_categories: Vec<SeatCategory>,
        #[quarm(rename = "seatMapImage")]
        pub seat_map_image: (),
        pub start: u64,
        #[quarm(rename = "venueCode")]
        pub venue_code: String,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct CitmCatalog {
        #[quarm(rename = "areaNames")]
        pub area_names: BTreeMap<u64, String>,
        #[quarm(rename = "audienceSubCategoryNames")]
        pub audience_sub_category_names: BTreeMap<u64, String>,
        #[quarm(rename = "blockNames")]
        pub block_names: BTreeMap<u64, String>,
        pub events: BTreeMap<u64, Event>,
        pub performances: Vec<Performance>,
        #[quarm(rename = "seatCategoryNames")]
        pub seat_category_names: BTreeMap<u64, String>,
        #[quarm(rename = "subTopicNames")]
        pub sub_topic_names: BTreeMap<u64, String>,
        #[quarm(rename = "subjectNames")]
        pub subject_names: BTreeMap<u64, String>,
        #[quarm(rename = "topicNames")]
        pub topic_names: BTreeMap<u64, String>,
        #[quarm(rename = "topicSubTopics")]
        pub topic_sub_topics: BTreeMap<u64, Vec<u64>>,
        #[quarm(rename = "venueNames")]
        pub venue_names: BTreeMap<String, String>,
    }
}

/// The shape of `twitter.json`.
pub mod twitter {
    #![allow(dead_code)]
    use quarm::{Deserialize, Serialize};

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct Metadata {
        pub result_type: String,
        pub iso_language_code: String,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct Url {
        pub url: String,
        pub expanded_url: String,
        pub display_url: String,
        pub indices: Vec<u64>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct UrlList {
        pub urls: Vec<Url>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct UserEntities {
        pub description: UrlList,
        #[quarm(default, skip_serializing_if = "Option::is_none")]
        pub url: Option<UrlList>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct User {
        pub id: u64,
        pub id_str: String,
        pub name: String,
        pub screen_name: String,
        pub location: String,
        pub description: String,
        pub url: Option<String>,
        pub entities: UserEntities,
        pub protected: bool,
        pub followers_count: u64,
        pub friends_count: u64,
        pub listed_count: u64,
        pub created_at: String,
        pub favourites_count: u64,
        pub utc_offset: Option<i64>,
        pub time_zone: Option<String>,
        pub geo_enabled: bool,
        pub verified: bool,
        pub statuses_count: u64,
        pub lang: String,
        pub contributors_enabled: bool,
        pub is_translator: bool,
        pub is_translation_enabled: bool,
        pub profile_background_color: String,
        pub profile_background_image_url: String,
        pub profile_background_image_url_https: String,
        pub profile_background_tile: bool,
        pub profile_image_url: String,
        pub profile_image_url_https: String,
        #[quarm(default, skip_serializing_if = "Option::is_none")]
        pub profile_banner_url: Option<String>,
        pub profile_link_color: String,
        pub profile_sidebar_border_color: String,
        pub profile_sidebar_fill_color: String,
        pub profile_text_color: String,
        pub profile_use_background_image: bool,
        pub default_profile: bool,
        pub default_profile_image: bool,
        pub following: bool,
        pub follow_request_sent: bool,
        pub notifications: bool,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct Hashtag {
        pub text: String,
        pub indices: Vec<u64>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct UserMention {
        pub screen_name: String,
        pub name: String,
        pub id: u64,
        pub id_str: String,
        pub indices: Vec<u64>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct MediaSize {
        pub w: u64,
        pub h: u64,
        pub resize: String,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct Sizes {
        pub medium: MediaSize,
        pub small: MediaSize,
        pub thumb: MediaSize,
        pub large: MediaSize,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct Media {
        pub id: u64,
        pub id_str: String,
        pub indices: Vec<u64>,
        pub media_url: String,
        pub media_url_https: String,
        pub url: String,
        pub display_url: String,
        pub expanded_url: String,
        #[quarm(rename = "type")]
        pub type_: String,
        pub sizes: Sizes,
        #[quarm(default, skip_serializing_if = "Option::is_none")]
        pub source_status_id: Option<u64>,
        #[quarm(default, skip_serializing_if = "Option::is_none")]
        pub source_status_id_str: Option<String>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct StatusEntities {
        pub hashtags: Vec<Hashtag>,
        pub symbols: Vec<u64>,
        pub urls: Vec<Url>,
        pub user_mentions: Vec<UserMention>,
        #[quarm(default, skip_serializing_if = "Option::is_none")]
        pub media: Option<Vec<Media>>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct Status {
        pub metadata: Metadata,
        pub created_at: String,
        pub id: u64,
        pub id_str: String,
        pub text: String,
        pub source: String,
        pub truncated: bool,
        pub in_reply_to_status_id: Option<u64>,
        pub in_reply_to_status_id_str: Option<String>,
        pub in_reply_to_user_id: Option<u64>,
        pub in_reply_to_user_id_str: Option<String>,
        pub in_reply_to_screen_name: Option<String>,
        pub user: User,
        pub geo: (),
        pub coordinates: (),
        pub place: (),
        pub contributors: (),
        pub retweet_count: u64,
        pub favorite_count: u64,
        pub entities: StatusEntities,
        pub favorited: bool,
        pub retweeted: bool,
        pub lang: String,
        #[quarm(default, skip_serializing_if = "Option::is_none")]
        pub retweeted_status: Option<Box<Status>>,
        #[quarm(default, skip_serializing_if = "Option::is_none")]
        pub possibly_sensitive: Option<bool>,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct SearchMetadata {
        pub completed_in: f64,
        pub max_id: u64,
        pub max_id_str: String,
        pub next_results: String,
        pub query: String,
        pub refresh_url: String,
        pub count: u64,
        pub since_id: u64,
        pub since_id_str: String,
    }

    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct Twitter {
        pub statuses: Vec<Status>,
        pub search_metadata: SearchMetadata,
    }
}

// Keeps the Orvane/session library non-empty until its first source lands.

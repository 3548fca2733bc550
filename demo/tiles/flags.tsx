<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="flags" tilewidth="32" tileheight="16" tilecount="128" columns="16">
 <image source="flags.png" width="512" height="128"/>
</tileset>

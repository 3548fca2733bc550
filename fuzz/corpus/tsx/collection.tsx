<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="001" tilewidth="32" tileheight="40" tilecount="3" columns="0">
 <tileoffset x="0" y="24"/>
 <properties>
  <property name="terminators" type="int" value="1"/>
 </properties>
 <tile id="0">
  <image width="32" height="15" source="a.png"/>
 </tile>
 <tile id="1">
  <properties>
   <property name="image_height" type="int" value="20"/>
  </properties>
  <image width="32" height="40" source="b.png"/>
 </tile>
 <tile id="2">
  <image width="32" height="40" source="b.png"/>
 </tile>
</tileset>

<tileset name="s" tilewidth="32" tileheight="16" margin="1" spacing="2" tilecount="4" columns="2">
 <image source="sheet.png" width="70" height="38"/>
 <tile id="3"><properties><property name="image_height" value="16"/></properties></tile>
</tileset>
